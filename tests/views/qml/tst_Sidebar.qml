import QtQuick
import QtTest
import Vornelle

// The TestCase itself is never drawn, so the items under test live beside it.
Item {
    id: root
    width: 300
    height: 800

    TestCase {
        id: testCase
        name: "Sidebar"
        when: windowShown

        Component {
            id: sidebarComponent
            Sidebar {
                width: 200
                height: 760
            }
        }

        SignalSpy {
            id: activatedSpy
            signalName: "activated"
        }

        function makeSidebar() {
            const sidebar = createTemporaryObject(sidebarComponent, root)
            verify(sidebar)
            activatedSpy.clear()
            activatedSpy.target = sidebar
            const list = findChild(sidebar, "categoryList")
            tryCompare(list, "count", 17)
            return sidebar
        }

        function row(sidebar, index) {
            const list = findChild(sidebar, "categoryList")
            list.positionViewAtIndex(index, ListView.Contain)
            return list.itemAtIndex(index)
        }

        function test_rowsAndIcons() {
            const sidebar = makeSidebar()
            compare(sidebar.count, 17)
            for (let index = 0; index < 17; ++index) {
                const item = row(sidebar, index)
                verify(item, "row " + index)
                compare(item.text, Board.categoryNames[index])
                compare(item.Accessible.name, Board.categoryNames[index])
                const icon = findChild(item, "categoryIcon")
                compare(icon.symbol, index === 0 ? "star.fill" : "music.note")
                compare(icon.text, Icons.glyph(icon.symbol))
            }
        }

        // While the board shows search results no row is the current one.
        function test_noCurrentRowWhileSearching() {
            const sidebar = makeSidebar()
            sidebar.currentIndex = 2
            verify(row(sidebar, 2).current)
            sidebar.searching = true
            for (const index of [0, 2, 16])
                verify(!row(sidebar, index).current, index)
            sidebar.searching = false
            verify(row(sidebar, 2).current)
        }

        function test_favouritesFirst() {
            const sidebar = makeSidebar()
            compare(sidebar.currentIndex, 0)
            verify(row(sidebar, 0).highlighted)
        }

        function test_clickShowsThatCategory_data() {
            return [
                { tag: "a category", index: 5 },
                { tag: "the last category", index: 16 },
                { tag: "favourites again", index: 0 },
            ]
        }

        function test_clickShowsThatCategory(data) {
            const sidebar = makeSidebar()
            const item = row(sidebar, data.index)
            mouseClick(item)
            compare(activatedSpy.count, 1)
            compare(activatedSpy.signalArguments[0][0], data.index)
            compare(sidebar.currentIndex, data.index)
            verify(item.highlighted)
            // The hotkeys still reach the window after a click.
            verify(!item.activeFocus)
            verify(!findChild(sidebar, "categoryList").activeFocus)
        }
    
        // Tab brings the keyboard to the page shown; Up and Down show the
        // entry above or below (stopping at the ends), the ring goes with
        // them, and a click takes the keyboard off the list again.
        function test_arrowsMoveBetweenEntries() {
            const sidebar = makeSidebar()
            const list = findChild(sidebar, "categoryList")
            sidebar.currentIndex = 3
            root.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(list.activeFocus)
            verify(row(sidebar, 3).activeFocus)
            verify(findChild(row(sidebar, 3), "focusRing").visible)
            compare(activatedSpy.count, 0)

            keyClick(Qt.Key_Down)
            compare(sidebar.currentIndex, 4)
            compare(activatedSpy.count, 1)
            compare(activatedSpy.signalArguments[0][0], 4)
            verify(findChild(row(sidebar, 4), "focusRing").visible)
            verify(!findChild(row(sidebar, 3), "focusRing").visible)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(sidebar.currentIndex, 2)
            for (let i = 0; i < 5; ++i)
                keyClick(Qt.Key_Up)
            compare(sidebar.currentIndex, 0)
            for (let i = 0; i < 20; ++i)
                keyClick(Qt.Key_Down)
            compare(sidebar.currentIndex, 16)
            verify(row(sidebar, 16).activeFocus) // scrolled into sight

            // Enter shows the entry again (it ends a search).
            activatedSpy.clear()
            keyClick(Qt.Key_Return)
            compare(activatedSpy.count, 1)
            compare(activatedSpy.signalArguments[0][0], 16)

            mouseClick(row(sidebar, 1))
            compare(sidebar.currentIndex, 1)
            verify(!list.activeFocus)
            // Back by Tab: on the entry clicked last.
            root.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(row(sidebar, 1).activeFocus)
        }
}
}

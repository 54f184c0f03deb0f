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
    }
}

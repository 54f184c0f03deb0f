import QtQuick
import QtTest
import Vornelle

TestCase {
    id: testCase
    name: "Main"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    function makeWindow() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window)
        tryVerify(() => window.active || window.visible)
        return window
    }

    function cleanup() {
        Board.state.isEditMode = false
    }

    function test_titleAndSize() {
        const window = makeWindow()
        compare(window.title, "Quedra音效大全")
        verify(window.header.height > 0)
        compare(window.minimumWidth, 600)
        compare(window.minimumHeight, 500 + window.header.height)
        // At its smallest, the page under the toolbar is still 600 × 500.
        window.width = window.minimumWidth
        window.height = window.minimumHeight
        const pageArea = findChild(window.contentItem, "pageArea")
        tryCompare(pageArea, "height", 500)
        compare(pageArea.width, 600)
        compare(pageArea.y, window.header.height)
        verify(window.maximumWidth > 10000)
        verify(window.maximumHeight > 10000)
    }

    function test_favouritesFirstThenTheClickedCategory() {
        const window = makeWindow()
        compare(window.page.typeIndex, 0)
        const list = findChild(window.sidebar, "categoryList")
        tryVerify(() => list.itemAtIndex(3) !== null)
        mouseClick(list.itemAtIndex(3))
        compare(window.page.typeIndex, 3)
        mouseClick(list.itemAtIndex(0))
        compare(window.page.typeIndex, 0)
    }

    function test_sidebarToggleKeepsThePage() {
        const window = makeWindow()
        window.page.typeIndex = 3
        const toggle = findChild(window.header, "sidebarToggle")
        mouseClick(toggle)
        verify(!window.sidebar.visible)
        compare(window.page.typeIndex, 3)
        tryVerify(() => window.page.width > window.width - 10)
        mouseClick(toggle)
        verify(window.sidebar.visible)
        compare(window.page.typeIndex, 3)
    }

    function test_newWindowSharesEditMode() {
        const window = makeWindow()
        window.openNewWindow()
        compare(window.openedWindows.length, 1)
        const other = window.openedWindows[0]
        verify(other !== window)
        compare(other.title, "Quedra音效大全")
        mouseClick(findChild(window.header, "editModeSwitch"))
        verify(other.page.editMode)
        compare(findChild(other.header, "editModeSwitch").symbol, "checkmark")
        other.destroy()
    }

    // Ctrl+F focuses the search field; what it holds replaces the page until
    // Esc; choosing a category ends a search.
    function test_searchFromTheKeyboard() {
        const window = makeWindow()
        window.page.typeIndex = 3
        window.requestActivate()
        tryVerify(() => window.active)
        keySequence(StandardKey.Find)
        const field = window.toolBar.searchField
        tryVerify(() => field.activeFocus)
        keyClick(Qt.Key_W)
        keyClick(Qt.Key_G)
        verify(window.page.searching)
        compare(window.sidebar.searching, true)
        tryCompare(window.page.grid, "count", 40, 20000) // 网格 1 to 40, by initials (keys come from a worker)
        keyClick(Qt.Key_Escape)
        verify(!window.page.searching)
        verify(!field.activeFocus)
        compare(window.page.typeIndex, 3)

        field.text = "网格"
        verify(window.page.searching)
        const list = findChild(window.sidebar, "categoryList")
        tryVerify(() => list.itemAtIndex(1) !== null)
        mouseClick(list.itemAtIndex(1))
        compare(window.toolBar.searchText, "")
        compare(window.page.typeIndex, 1)
        verify(!window.page.searching)
    }

    // Enter in the search field plays the first match.
    function test_enterPlaysTheFirstMatch() {
        const window = makeWindow()
        window.requestActivate()
        tryVerify(() => window.active)
        window.toolBar.focusSearch()
        window.toolBar.searchField.text = "雷动"
        keyClick(Qt.Key_Return)
        tryVerify(() => Board.player.anyPlaying)
        verify(Board.player.isMarkedPlaying("B0000002"))
        Board.player.stop()
    }

    function test_noticeOverlayIsReachable() {
        const window = makeWindow()
        window.noticeOverlay.showError("请先剪切音效")
        verify(window.noticeOverlay.shown)
        window.noticeOverlay.finish()
        verify(!window.noticeOverlay.shown)
    }
}

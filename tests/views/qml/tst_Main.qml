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

    // On a screen with less room than the board asks for (1920 × 1080 at
    // twice the scale leaves 960 × 540), the window opens no larger than
    // the room and can still be made as small as it.
    function test_sizeWithinTheScreen_data() {
        return [{ tag: "roomy", room: Qt.size(1920, 1040), size: Qt.size(1000, 680),
                  minimum: Qt.size(600, 0) },
                { tag: "scaled 1080p", room: Qt.size(960, 540), size: Qt.size(960, 540),
                  minimum: Qt.size(600, 540) },
                { tag: "tiny", room: Qt.size(480, 400), size: Qt.size(480, 400),
                  minimum: Qt.size(480, 400) }]
    }
    function test_sizeWithinTheScreen(data) {
        const window = createTemporaryObject(mainComponent, null, { screenRoom: data.room })
        verify(window)
        compare(window.width, data.size.width)
        compare(window.height, data.size.height)
        compare(window.minimumWidth, data.minimum.width)
        verify(window.minimumWidth <= data.room.width)
        verify(window.minimumHeight <= data.room.height)
        if (data.minimum.height > 0)
            compare(window.minimumHeight, data.minimum.height)
        else
            compare(window.minimumHeight, 500 + window.header.height)
    }

    // Ctrl+W closes the window it is pressed in.
    function test_ctrlWClosesTheWindow() {
        const window = makeWindow()
        window.requestActivate()
        tryVerify(() => window.active)
        keySequence("Ctrl+W")
        tryVerify(() => !window.visible)
    }

    // Esc closes the toolbar's overflow menu; Tab and Enter reach it.
    function test_escClosesTheOverflowMenu() {
        const window = makeWindow()
        window.width = 400
        Board.state.isEditMode = true
        window.requestActivate()
        tryVerify(() => window.active)
        const more = findChild(window.header, "overflowButton")
        tryVerify(() => more.visible)
        more.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => window.toolBar.overflowMenu && window.toolBar.overflowMenu.opened)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !window.toolBar.overflowMenu.visible)
    }

    // "外观" at the end of the settings: the window's colours follow the
    // choice at once; the tiles keep theirs.
    function test_appearanceChoice() {
        const window = makeWindow()
        const before = Board.settings.appearance
        mouseClick(findChild(window.header, "settingsButton"))
        tryVerify(() => findChild(window.contentItem, "appearanceBox") !== null)
        let box = findChild(window.contentItem, "appearanceBox")
        compare(box.model, ["跟随系统", "浅色", "深色"])
        const lightWindow = String(window.color) // a copy, not a reference to the property
        box.activated(2)
        compare(Board.settings.appearance, Appearance.Dark)
        verify(Board.theme.isDark)
        verify(!Qt.colorEqual(window.color, lightWindow))
        verify(Qt.colorEqual(window.color, Board.theme.window))
        // Qt's controls follow too: the sheet, built again in the new look,
        // is open as it was.
        let rebuilt = null
        tryVerify(() => {
            rebuilt = findChild(window.contentItem, "appearanceBox")
            return rebuilt !== null && rebuilt !== box && rebuilt.visible
        })
        verify(Qt.colorEqual(rebuilt.palette.button, Board.theme.button))
        verify(Qt.colorEqual(rebuilt.palette.buttonText, Board.theme.buttonText))
        compare(rebuilt.currentIndex, 2)
        box = rebuilt
        box.activated(1)
        verify(!Board.theme.isDark)
        Board.settings.appearance = before
    }

    // On a narrow screen the overflow menu works by the keyboard alone: an
    // entry chosen with Down and Enter does what its button does, and the
    // keyboard comes back to the "more" button, from where Tab goes on.
    function test_overflowMenuByKeyboard() {
        const window = createTemporaryObject(mainComponent, null, { screenRoom: Qt.size(400, 400) })
        window.requestActivate()
        tryVerify(() => window.active)
        const toolBar = window.toolBar
        const more = findChild(toolBar, "overflowButton")
        tryVerify(() => more.visible)
        more.forceActiveFocus()
        keyClick(Qt.Key_Return)
        tryVerify(() => toolBar.overflowMenu && toolBar.overflowMenu.opened)
        keyClick(Qt.Key_Down)
        compare(toolBar.overflowMenu.itemAt(toolBar.overflowMenu.currentIndex).text, "编辑")
        keyClick(Qt.Key_Return)
        tryVerify(() => Board.state.isEditMode)
        tryVerify(() => more.activeFocus)
        keyClick(Qt.Key_Tab)
        verify(findChild(window.sidebar, "categoryList").activeFocus)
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

    // A notice is a bar along the bottom of the page, beside the sidebar,
    // and the page gives it the room: no tile is under it. Gone, the page
    // has its full height again.
    function test_noticeBarCoversNoTile_data() {
        return [{ tag: "with the sidebar", sidebar: true }, { tag: "without", sidebar: false }]
    }

    function test_noticeBarCoversNoTile(data) {
        const window = makeWindow()
        window.sidebar.visible = data.sidebar
        const page = window.page
        tryVerify(() => page.height > 0)
        const fullHeight = page.height
        window.noticeOverlay.showSuccess("已添加: 钟声")
        const bar = findChild(window.noticeOverlay, "noticeBubble")
        tryCompare(bar, "opacity", 1)
        const barTop = bar.mapToItem(window.contentItem, 0, 0)
        const pageBottom = page.mapToItem(window.contentItem, 0, page.height).y
        verify(pageBottom <= barTop.y, "page ends at " + pageBottom + ", the bar starts at " + barTop.y)
        compare(barTop.y + bar.height, window.height)
        fuzzyCompare(barTop.x, page.mapToItem(window.contentItem, 0, 0).x, 1)
        compare(bar.width, page.width)
        window.noticeOverlay.finish()
        tryCompare(page, "height", fullHeight)
        window.sidebar.visible = true
    }
}

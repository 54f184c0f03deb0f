import QtQuick
import QtTest
import Vornelle

// The TestCase itself is never drawn, so the items under test live beside it.
Item {
    id: root
    width: 800
    height: 100

    TestCase {
        id: testCase
        name: "BoardToolBar"
        when: windowShown

        Component {
            id: toolBarComponent
            BoardToolBar {
                width: 800
                title: "Quedra音效大全"
                subtitle: "slogan"
            }
        }

        SignalSpy {
            id: sidebarSpy
            signalName: "sidebarToggleClicked"
        }

        SignalSpy {
            id: addSpy
            signalName: "addClicked"
        }

        SignalSpy {
            id: settingsSpy
            signalName: "settingsClicked"
        }

        SignalSpy {
            id: acceptedSpy
            signalName: "searchAccepted"
        }

        function makeToolBar() {
            const toolBar = createTemporaryObject(toolBarComponent, root)
            verify(toolBar)
            sidebarSpy.target = toolBar
            addSpy.target = toolBar
            settingsSpy.target = toolBar
            settingsSpy.clear()
            acceptedSpy.target = toolBar
            sidebarSpy.clear()
            addSpy.clear()
            acceptedSpy.clear()
            return toolBar
        }

        function cleanup() {
            Board.state.isEditMode = false
            Board.player.stop()
        }

        function test_titleAndSubtitle() {
            const toolBar = makeToolBar()
            compare(findChild(toolBar, "windowTitle").text, "Quedra音效大全")
            compare(findChild(toolBar, "windowSubtitle").text, "slogan")
            const toggle = findChild(toolBar, "sidebarToggle")
            compare(toggle.symbol, "sidebar.left")
            mouseClick(toggle)
            compare(sidebarSpy.count, 1)
        }

        function test_editSwitchAndAddItem() {
            const toolBar = makeToolBar()
            const add = findChild(toolBar, "addItem")
            const editSwitch = findChild(toolBar, "editModeSwitch")
            verify(!add.visible)
            compare(editSwitch.symbol, "square.and.pencil")

            mouseClick(editSwitch)
            verify(Board.state.isEditMode)
            verify(add.visible)
            compare(add.symbol, "plus")
            tryCompare(add, "width", 45)
            compare(editSwitch.symbol, "checkmark")
            mouseClick(add)
            compare(addSpy.count, 1)

            mouseClick(editSwitch)
            verify(!Board.state.isEditMode)
            verify(!add.visible)
        }

        // The sidebar glyph is drawn flipped so that its narrow column sits on
        // the left, where the sidebar is; no other toolbar glyph is flipped.
        function test_onlyTheSidebarToggleIsDrawnMirrored() {
            const toolBar = makeToolBar()
            Board.state.isEditMode = true
            for (const name of ["sidebarToggle", "addItem", "editModeSwitch"]) {
                const glyph = findChild(toolBar, name).contentItem
                const flipped = glyph.mapToItem(toolBar, glyph.width, 0).x
                    < glyph.mapToItem(toolBar, 0, 0).x
                compare(flipped, name === "sidebarToggle", name)
            }
        }

        function test_settingsButton() {
            const toolBar = makeToolBar()
            const gear = findChild(toolBar, "settingsButton")
            compare(gear.symbol, "gearshape")
            compare(gear.Accessible.name, "设置")
            mouseClick(gear)
            compare(settingsSpy.count, 1)
        }

        // Typing in the search field plays nothing, not even the key bound
        // to a sound (B); Esc empties it and the keys play again.
        function test_searchFieldTakesTheKeysUntilEsc() {
            const toolBar = makeToolBar()
            const field = findChild(toolBar, "searchField")
            compare(field.placeholderText, "搜索音效")
            compare(field.Accessible.name, "搜索音效")
            mouseClick(field)
            verify(field.activeFocus)
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_A)
            compare(toolBar.searchText, "b a")
            verify(!Board.player.anyPlaying)

            keyClick(Qt.Key_Return)
            compare(acceptedSpy.count, 1)
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(acceptedSpy.count, 2)

            keyClick(Qt.Key_Escape)
            compare(toolBar.searchText, "")
            verify(!field.activeFocus)
            keyClick(Qt.Key_B)
            tryVerify(() => Board.player.anyPlaying)
            compare(toolBar.searchText, "")
        }

        function test_focusSearchSelectsTheText() {
            const toolBar = makeToolBar()
            const field = toolBar.searchField
            field.text = "哈哈"
            toolBar.focusSearch()
            verify(field.activeFocus)
            compare(field.selectedText, "哈哈")
            toolBar.clearSearch()
            compare(toolBar.searchText, "")
        }

        // The stop button is there in both modes, enabled only while a sound
        // plays, and stops it as Space does.
        function test_stopButton_data() {
            return [{ tag: "board", editMode: false }, { tag: "edit mode", editMode: true }]
        }
        function test_stopButton(data) {
            const toolBar = makeToolBar()
            Board.state.isEditMode = data.editMode
            const stop = findChild(toolBar, "stopButton")
            compare(stop.text, "停止")
            compare(stop.symbol, "stop.fill")
            verify(stop.visible)
            verify(!stop.enabled)
            mouseClick(stop) // disabled: nothing happens
            Board.player.playMusic("B0000002")
            verify(Board.player.anyPlaying)
            verify(stop.enabled)
            mouseClick(stop)
            verify(!Board.player.anyPlaying)
            verify(!stop.enabled)
        }

        // The pause button pauses what plays and lets it go on, saying which
        // it would do; Stop lets go of a pause too.
        function test_pauseButton() {
            const toolBar = makeToolBar()
            const pause = findChild(toolBar, "pauseButton")
            compare(pause.text, "暂停")
            compare(pause.Accessible.name, "暂停")
            verify(!pause.enabled)
            Board.player.playMusic("B0000002")
            verify(pause.enabled)
            mouseClick(pause)
            verify(Board.player.paused)
            compare(pause.text, "继续")
            compare(pause.symbol, "play")
            mouseClick(pause)
            verify(!Board.player.paused)
            compare(pause.text, "暂停")
            mouseClick(pause)
            Board.player.stop()
            verify(!Board.player.paused)
            verify(!pause.enabled)
        }

        // A click on a button leaves the keys where they were: the search
        // field keeps them, and the board's hotkeys stay with the window.
        function test_buttonsNeverTakeFocus() {
            const toolBar = makeToolBar()
            Board.state.isEditMode = true
            const field = toolBar.searchField
            for (const name of ["sidebarToggle", "stopButton", "pauseButton", "addItem",
                                "settingsButton", "editModeSwitch"]) {
                const button = findChild(toolBar, name)
                verify(button.Accessible.name.length > 0, name)
                field.forceActiveFocus()
                mouseClick(button)
                verify(!button.activeFocus, name)
                verify(field.activeFocus, name)
                Board.state.isEditMode = true
            }
        }

        // The button says what it does under the pointer, after a moment, and
        // no longer once the pointer leaves.
        function test_buttonExplainsItselfUnderThePointer() {
            const toolBar = makeToolBar()
            const gear = findChild(toolBar, "settingsButton")
            const tip = findChild(gear, "buttonTip")
            verify(!tip.shown)
            mouseMove(gear, gear.width / 2, gear.height / 2)
            tryVerify(() => tip.shown)
            const text = findChild(gear.Window.contentItem, "hoverTipText")
            compare(text.text, "设置")
            verify(text.visible)
            mouseMove(toolBar, 1, 1)
            tryVerify(() => !tip.shown)
        }
    }
}

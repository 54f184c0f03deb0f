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
            const over = gear.Window.contentItem
            const text = findChild(over, "hoverTipText")
            compare(text.text, "设置")
            verify(text.visible)
            // On screen, just under the button it explains.
            const bubble = text.parent
            const at = bubble.mapToItem(over, 0, 0)
            const button = gear.mapToItem(over, 0, 0)
            verify(at.x >= 0 && at.x + bubble.width <= over.width, at.x)
            verify(at.y >= button.y + gear.height && at.y + bubble.height <= over.height, at.y)
            verify(Math.abs(at.x + bubble.width / 2 - (button.x + gear.width / 2)) < 1
                   || at.x + bubble.width >= over.width - 4, at.x)
            mouseMove(toolBar, 1, 1)
            tryVerify(() => !tip.shown)
        }
    
        // Tab goes through the toolbar's controls in the order they are
        // drawn, over a disabled stop button and a hidden "plus".
        function test_tabOrder_data() {
            return [{ tag: "board", editMode: false,
                      order: ["sidebarToggle", "searchField", "settingsButton", "editModeSwitch"] },
                    { tag: "edit mode", editMode: true,
                      order: ["sidebarToggle", "searchField", "addItem", "settingsButton",
                              "editModeSwitch"] }]
        }
        function test_tabOrder(data) {
            const toolBar = makeToolBar()
            Board.state.isEditMode = data.editMode
            root.forceActiveFocus()
            const seen = []
            for (let step = 0; step < data.order.length; ++step) {
                keyClick(Qt.Key_Tab)
                const focused = data.order.find(name => findChild(toolBar, name).activeFocus)
                seen.push(focused ?? "?")
            }
            compare(seen, data.order)
            // The ring shows on a button the keyboard is on, and its tip with it.
            const last = findChild(toolBar, data.order[data.order.length - 1])
            verify(findChild(last, "focusRing").visible)
            tryVerify(() => findChild(last, "buttonTip").shown)
            keyClick(Qt.Key_Escape) // puts the tip away, the keyboard stays
            verify(!findChild(last, "buttonTip").shown)
            verify(last.activeFocus)
            keyClick(Qt.Key_Backtab)
            verify(!findChild(last, "focusRing").visible)
            verify(findChild(toolBar, data.order[data.order.length - 2]).activeFocus)
        }

        // Enter presses the button the keyboard is on; Space still stops the
        // sound outside edit mode and presses the button in it.
        function test_keysOnAFocusedButton() {
            const toolBar = makeToolBar()
            const gear = findChild(toolBar, "settingsButton")
            gear.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(settingsSpy.count, 1)
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(settingsSpy.count, 2)
            Board.player.playMusic("B0000002")
            verify(Board.player.anyPlaying)
            keyClick(Qt.Key_Space)
            verify(!Board.player.anyPlaying)
            compare(settingsSpy.count, 2)
            Board.state.isEditMode = true
            gear.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(settingsSpy.count, 3)
        }

        // Screen readers find a tool bar holding the title and the slogan.
        function test_readByScreenReaders() {
            const toolBar = makeToolBar()
            compare(toolBar.Accessible.role, Accessible.ToolBar)
            verify(toolBar.Accessible.name.length > 0)
            for (const name of ["windowTitle", "windowSubtitle"]) {
                const label = findChild(toolBar, name)
                compare(label.Accessible.role, Accessible.StaticText, name)
                compare(label.Accessible.name, label.text, name)
            }
        }

        // However narrow, every action is on the toolbar, inside it, or in the
        // overflow menu, whose button then is on it; the wider the toolbar, the
        // more stay. The settings go first, "plus" last.
        function test_everyActionReachable_data() {
            const rows = []
            for (const width of [1000, 600, 520, 440, 380])
                for (const editMode of [false, true])
                    rows.push({ tag: width + (editMode ? " edit mode" : ""), width: width,
                                editMode: editMode })
            return rows
        }
        function test_everyActionReachable(data) {
            const toolBar = makeToolBar()
            toolBar.width = data.width
            Board.state.isEditMode = data.editMode
            const wanted = data.editMode ? ["addItem", "editModeSwitch", "pauseButton", "settingsButton"]
                                         : ["editModeSwitch", "pauseButton", "settingsButton"]
            waitForRendering(toolBar)
            const overflowButton = findChild(toolBar, "overflowButton")
            const inMenu = toolBar.overflowActions.map(action => action.objectName)
            compare(overflowButton.visible, inMenu.length > 0)
            for (const name of wanted) {
                const button = findChild(toolBar, name)
                verify(button.visible !== inMenu.includes(name), name)
            }
            // Those in the menu are the last of the keeping order.
            compare(inMenu, wanted.slice(wanted.length - inMenu.length))
            for (const name of ["sidebarToggle", "searchField", "stopButton", "overflowButton"]
                     .concat(wanted)) {
                const item = findChild(toolBar, name)
                if (!item.visible)
                    continue
                const left = item.mapToItem(toolBar, 0, 0).x
                verify(left >= 0 && left + item.width <= toolBar.width, name + " at " + left)
            }
            const title = findChild(toolBar, "windowTitle")
            verify(title.mapToItem(toolBar, 0, 0).x + title.width
                   <= findChild(toolBar, "searchField").mapToItem(toolBar, 0, 0).x)
            if (data.width >= 600)
                compare(inMenu.length, 0) // with room left for one more button
        }

        // The overflow menu offers what did not fit; an entry does what its
        // button does, and Esc closes the menu.
        function test_overflowMenu() {
            const toolBar = makeToolBar()
            toolBar.width = 380
            Board.state.isEditMode = true
            waitForRendering(toolBar)
            verify(toolBar.overflowActions.length >= 2)
            const more = findChild(toolBar, "overflowButton")
            compare(more.Accessible.name, "更多操作")
            more.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(() => toolBar.overflowMenu !== null && toolBar.overflowMenu.opened)
            const menu = toolBar.overflowMenu
            compare(menu.count, toolBar.overflowActions.length)
            const texts = []
            for (let i = 0; i < menu.count; ++i)
                texts.push(menu.itemAt(i).text)
            verify(texts.includes("设置"), texts)
            verify(texts.includes("完成编辑"), texts)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.visible)

            mouseClick(more)
            tryVerify(() => menu.opened)
            const settingsEntry = findChild(menu.contentItem, "settingsButtonEntry")
                ?? Array.from({ length: menu.count }, (_, i) => menu.itemAt(i))
                       .find(item => item.text === "设置")
            verify(settingsEntry)
            settingsEntry.triggered()
            tryCompare(settingsSpy, "count", 1)
            menu.close()
        }
}
}

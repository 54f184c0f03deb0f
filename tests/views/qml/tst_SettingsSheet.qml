import QtQuick
import QtQuick.Controls
import QtTest
import Vornelle

// The settings sheet binds to Board.settings; where the desktop offers no
// global hotkeys (offscreen here) it says so and points to the command line.
Item {
    id: root
    width: 800
    height: 600

    TestCase {
        name: "SettingsSheet"
        when: windowShown

        SignalSpy {
            id: loginSettled
            target: LoginStart
            signalName: "settled"
        }

        Component {
            id: sheetComponent
            SettingsSheet {}
        }

        function makeSheet() {
            const sheet = createTemporaryObject(sheetComponent, root)
            verify(sheet)
            sheet.open()
            tryCompare(sheet, "opened", true)
            return sheet
        }

        // A loop in the sheet's sizes is a fault, not noise.
        function init() {
            failOnWarning(/Binding loop/)
        }

        function cleanup() {
            Board.settings.virtualMic = false
            Board.settings.volume = 100
            Board.settings.hotkeyModifiers = HotkeyModifiers.CtrlAlt
            Board.settings.globalHotkeys = false
            Board.settings.leveling = true
            Board.settings.pressAgainStops = false
        }

        function test_everyControlIsNamed() {
            const sheet = makeSheet()
            compare(sheet.title, "设置")
            for (const name of ["globalHotkeysSwitch", "hotkeyModifiersBox", "settingsDone",
                                "outputDeviceBox", "virtualMicSwitch", "microphoneBox",
                                "callVolumeSlider", "levelingSwitch", "pressAgainStopsSwitch",
                                "loginStartSwitch"]) {
                const control = findChild(sheet, name)
                verify(control, name)
                verify(control.Accessible.name.length > 0, name)
            }
            compare(findChild(sheet, "globalHotkeysSwitch").Accessible.name, "全局快捷键")
        }

        function test_modifierChoicesFollowTheSettings() {
            const sheet = makeSheet()
            const box = findChild(sheet, "hotkeyModifiersBox")
            compare(box.model, ["Ctrl+Alt", "Ctrl+Shift", "Alt+Shift", "Super"])
            compare(box.currentIndex, 0)
            Board.settings.hotkeyModifiers = HotkeyModifiers.Super
            compare(box.currentIndex, 3)
            verify(findChild(sheet, "globalHotkeysHint").text.indexOf("Super") >= 0)
            box.activated(1)
            compare(Board.settings.hotkeyModifiers, HotkeyModifiers.CtrlShift)
        }

        // No audio server runs here: the lists hold only their first rows,
        // and the virtual microphone cannot be switched on, saying why.
        function test_soundRowsWithoutAServer() {
            const sheet = makeSheet()
            const output = findChild(sheet, "outputDeviceBox")
            compare(output.count, 1)
            compare(output.currentText, "系统默认")
            compare(findChild(sheet, "microphoneBox").currentText, "无")
            verify(!findChild(sheet, "virtualMicSwitch").enabled)
            verify(findChild(sheet, "virtualMicProblem").text.length > 0)
            const slider = findChild(sheet, "callVolumeSlider")
            compare(slider.value, 100)
            Board.settings.callVolume = 35
            compare(slider.value, 35)
            Board.settings.callVolume = 100
        }

        // On by default; the switch and the setting follow each other.
        function test_levelingSwitchFollowsTheSetting() {
            const sheet = makeSheet()
            const toggle = findChild(sheet, "levelingSwitch")
            compare(toggle.Accessible.name, "音量均衡")
            verify(toggle.checked)
            mouseClick(toggle)
            compare(Board.settings.leveling, false)
            Board.settings.leveling = true
            verify(toggle.checked)
        }

        // The switch shows whether the login entry is there and asks for it
        // to be written or removed; the folder's answer comes back to it.
        function test_loginStartSwitch() {
            const sheet = makeSheet()
            const toggle = findChild(sheet, "loginStartSwitch")
            compare(toggle.Accessible.name, "登录时启动")
            tryCompare(LoginStart, "enabled", false)
            mouseClick(toggle)
            verify(LoginStart.enabled)
            loginSettled.wait()
            verify(LoginStart.enabled)
            compare(LoginStart.problem, "")
            verify(toggle.checked)
            mouseClick(toggle)
            loginSettled.wait()
            verify(!LoginStart.enabled)
            verify(!toggle.checked)
        }

        function test_noGlobalHotkeysHere() {
            const sheet = makeSheet()
            verify(!Board.globalHotkeys.available)
            verify(!findChild(sheet, "globalHotkeysSwitch").enabled)
            const problem = findChild(sheet, "globalHotkeysProblem")
            verify(problem.visible)
            verify(problem.text.indexOf("vornelle play") >= 0, problem.text)
        }
   
        function focusedName() {
            const focused = root.Window.activeFocusItem
            return focused ? focused.objectName : ""
        }

        // The groups in their order, the keyboard's walk through every control
        // that can be used here (the global hotkeys cannot, offscreen), back
        // round to the first.
        function test_tabWalksTheGroupsInOrder() {
            const sheet = makeSheet()
            compare(findChild(sheet, "playbackGroup").text, "播放")
            compare(findChild(sheet, "callGroup").text, "通话")
            compare(findChild(sheet, "hotkeyGroup").text, "快捷键")
            verify(findChild(sheet, "playbackGroup").y < findChild(sheet, "callGroup").y)
            verify(findChild(sheet, "callGroup").y < findChild(sheet, "hotkeyGroup").y)
            Board.settings.virtualMic = true  // so its switch can be turned off
            verify(findChild(sheet, "hotkeyGroup").y < findChild(sheet, "appearanceGroup").y)
            const walk = [focusedName()]
            for (let i = 0; i < 9; ++i) {
                keyClick(Qt.Key_Tab)
                walk.push(focusedName())
            }
            compare(walk, ["volumeSlider", "outputDeviceBox", "levelingSwitch", "pressAgainStopsSwitch",
                           "loginStartSwitch",
                           "virtualMicSwitch", "microphoneBox", "callVolumeSlider", "appearanceBox",
                           "settingsDone"])
            keyClick(Qt.Key_Tab)
            compare(focusedName(), "volumeSlider")
            keyClick(Qt.Key_Backtab)
            compare(focusedName(), "settingsDone")
            verify(root.Window.activeFocusItem.visualFocus)
        }

        // One column of switches, one width for sliders and lists.
        function test_controlsLineUp() {
            const sheet = makeSheet()
            const left = name => findChild(sheet, name).mapToItem(sheet.contentItem, 0, 0).x
            const switches = ["levelingSwitch", "loginStartSwitch", "virtualMicSwitch", "globalHotkeysSwitch"]
            const others = ["volumeSlider", "outputDeviceBox", "microphoneBox", "callVolumeSlider",
                            "hotkeyModifiersBox", "appearanceBox", "levelingHint", "globalHotkeysHint"]
            for (const name of switches.concat(others))
                compare(left(name), left("volumeSlider"), name)
            const volume = findChild(sheet, "volumeSlider")
            compare(findChild(sheet, "callVolumeSlider").width, volume.width)
            const valueLabel = findChild(sheet, "volumeSliderValue")
            const box = findChild(sheet, "outputDeviceBox")
            // The value ends where the lists end.
            fuzzyCompare(valueLabel.mapToItem(sheet.contentItem, valueLabel.width, 0).x,
                         left("outputDeviceBox") + box.width, 1)
        }

        // Arrows move a slider by one, Page Up/Down by ten, the value is
        // written in %, and the setting follows.
        function test_keysMoveTheVolume() {
            const sheet = makeSheet()
            compare(focusedName(), "volumeSlider")
            compare(findChild(sheet, "volumeSliderValue").text, "100%")
            keyClick(Qt.Key_Left)
            compare(Board.settings.volume, 99)
            keyClick(Qt.Key_PageDown)
            compare(Board.settings.volume, 89)
            keyClick(Qt.Key_Down)
            compare(Board.settings.volume, 88)
            compare(findChild(sheet, "volumeSliderValue").text, "88%")
            keyClick(Qt.Key_PageUp)
            keyClick(Qt.Key_PageUp)
            compare(Board.settings.volume, 100)
            Board.settings.callVolume = 35
            compare(findChild(sheet, "callVolumeSliderValue").text, "35%")
            Board.settings.callVolume = 100
        }

        function test_spaceTogglesTheFocusedSwitch() {
            const sheet = makeSheet()
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focusedName(), "levelingSwitch")
            keyClick(Qt.Key_Space)
            compare(Board.settings.leveling, false)
            keyClick(Qt.Key_Space)
            compare(Board.settings.leveling, true)
        }

        // Esc closes an open list first, then the sheet.
        function test_escapeClosesTheListThenTheSheet() {
            const sheet = makeSheet()
            keyClick(Qt.Key_Tab)
            const box = findChild(sheet, "outputDeviceBox")
            verify(box.activeFocus)
            keyClick(Qt.Key_Space)
            tryCompare(box.popup, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(box.popup, "visible", false)
            verify(sheet.visible)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
        }

        // On without a microphone, the call hears the sounds alone: the sheet
        // says so, and says nothing when off.
        function test_virtualMicWithoutMicrophoneIsExplained() {
            const sheet = makeSheet()
            const hint = findChild(sheet, "noMicrophoneHint")
            verify(!hint.visible)
            Board.settings.virtualMic = true
            verify(hint.visible)
            verify(hint.text.indexOf("没有选择麦克风") >= 0, hint.text)
            Board.settings.virtualMic = false
            verify(!hint.visible)
        }

        // Never taller than the window: the rows scroll, and the one the
        // keyboard reaches comes into view.
        function test_shortWindowScrollsToTheFocus() {
            const window = root.Window.window
            root.height = 400
            window.height = 400
            const sheet = makeSheet()
            tryCompare(sheet.parent, "height", 400)
            verify(sheet.height <= 400, sheet.height)
            for (let i = 0; i < 6; ++i)
                keyClick(Qt.Key_Tab)
            compare(focusedName(), "callVolumeSlider")
            const focused = root.Window.activeFocusItem
            const scroller = findChild(sheet, "settingsScroller")
            const top = focused.mapToItem(scroller, 0, 0).y
            verify(top >= 0 && top + focused.height <= scroller.height, "at " + top)
            root.height = 600
            window.height = 600
        }
    }
}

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

        function cleanup() {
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
    }
}

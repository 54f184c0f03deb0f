import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vornelle

// The settings: a modal sheet over the window. Each row binds to a field of
// Board.settings, which keeps and stores it; new fields add rows to the grid.
Dialog {
    id: root
    objectName: "settingsSheet"

    readonly property Settings settings: Board.settings
    readonly property GlobalHotkeys globalHotkeys: Board.globalHotkeys

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 16
    title: qsTr("设置")

    Accessible.role: Accessible.Dialog
    Accessible.name: title

    contentItem: ColumnLayout {
        spacing: 10

        GridLayout {
            columns: 2
            columnSpacing: 12
            rowSpacing: 10

            Label {
                text: qsTr("全局快捷键")
            }
            Switch {
                objectName: "globalHotkeysSwitch"
                enabled: root.globalHotkeys.available
                checked: root.settings.globalHotkeys
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.CheckBox
                Accessible.name: qsTr("全局快捷键")
                onToggled: root.settings.globalHotkeys = checked
            }

            Label {
                text: qsTr("组合键")
            }
            ComboBox {
                objectName: "hotkeyModifiersBox"
                enabled: root.globalHotkeys.available
                model: root.settings.hotkeyModifierLabels
                currentIndex: root.settings.hotkeyModifiers
                focusPolicy: Qt.NoFocus
                Layout.preferredWidth: 160
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("组合键")
                onActivated: index => root.settings.hotkeyModifiers = index
            }

            // What the two above do, and why they may not, next to them.
            Label {
                objectName: "globalHotkeysHint"
                Layout.columnSpan: 2
                text: qsTr("打开后，在任何程序中按 %1 加音效的快捷键即可播放，加空格键停止。")
                      .arg(root.settings.hotkeyModifierLabels[root.settings.hotkeyModifiers])
                wrapMode: Text.WordWrap
                opacity: 0.7
                Layout.preferredWidth: 420
            }

            Label {
                objectName: "globalHotkeysProblem"
                Layout.columnSpan: 2
                visible: text.length > 0
                text: root.globalHotkeys.problem
                color: "#C62828"
                wrapMode: Text.WordWrap
                Layout.preferredWidth: 420
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Repeater {
                model: root.globalHotkeys.conflicts
                delegate: Label {
                    required property string modelData
                    objectName: "globalHotkeyConflict"
                    Layout.columnSpan: 2
                    text: modelData
                    color: "#C62828"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData
                }
            }

            Label {
                text: qsTr("音量")
            }
            Slider {
                objectName: "volumeSlider"
                from: 0
                to: 100
                stepSize: 1
                value: root.settings.volume
                focusPolicy: Qt.NoFocus
                Layout.preferredWidth: 160
                Accessible.role: Accessible.Slider
                Accessible.name: qsTr("音量")
                // Applied while dragging, so the level is heard as it moves.
                onMoved: root.settings.volume = Math.round(value)
            }

            Label {
                text: qsTr("输出设备")
            }
            ComboBox {
                objectName: "outputDeviceBox"
                model: Board.outputDevices
                textRole: "label"
                valueRole: "name"
                // A chosen device that is missing shows the default it is
                // stood in by; the choice itself is kept until changed here.
                // (count: read again when the devices change)
                currentIndex: count >= 0 ? Board.outputDevices.rowOf(root.settings.outputDevice) : 0
                focusPolicy: Qt.NoFocus
                Layout.preferredWidth: 260
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("输出设备")
                onActivated: index => root.settings.outputDevice = Board.outputDevices.nameAt(index)
            }

            Label {
                text: qsTr("虚拟麦克风")
            }
            RowLayout {
                spacing: 8
                Switch {
                    objectName: "virtualMicSwitch"
                    // Off stays reachable when the server refused, so a
                    // refused switch can still be turned off.
                    enabled: Board.virtualMicAvailable || checked
                    checked: root.settings.virtualMic
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: qsTr("虚拟麦克风")
                    onToggled: root.settings.virtualMic = checked
                }
                Label {
                    objectName: "virtualMicProblem"
                    visible: text.length > 0
                    text: Board.virtualMicProblem
                    color: "#C62828"
                    wrapMode: Text.WordWrap
                    Layout.preferredWidth: 200
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            Label {
                text: qsTr("麦克风")
            }
            ComboBox {
                objectName: "microphoneBox"
                model: Board.microphones
                textRole: "label"
                valueRole: "name"
                currentIndex: count >= 0 ? Board.microphones.rowOf(root.settings.microphone) : 0
                focusPolicy: Qt.NoFocus
                Layout.preferredWidth: 260
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("麦克风")
                onActivated: index => root.settings.microphone = Board.microphones.nameAt(index)
            }

            Label {
                text: qsTr("通话音量")
            }
            Slider {
                objectName: "callVolumeSlider"
                from: 0
                to: 100
                stepSize: 1
                value: root.settings.callVolume
                focusPolicy: Qt.NoFocus
                Layout.preferredWidth: 260
                Accessible.role: Accessible.Slider
                Accessible.name: qsTr("通话音量")
                onMoved: root.settings.callVolume = Math.round(value)
            }
        }

        RowLayout {
            Layout.topMargin: 6
            spacing: 12
            Label {
                text: qsTr("音量均衡")
            }
            Switch {
                objectName: "levelingSwitch"
                checked: root.settings.leveling
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.CheckBox
                Accessible.name: qsTr("音量均衡")
                onToggled: root.settings.leveling = checked
            }
        }

        Label {
            objectName: "levelingHint"
            text: qsTr("每个音效测量一次响度，以相同的响度播放且不削波。")
            wrapMode: Text.WordWrap
            opacity: 0.7
            Layout.preferredWidth: 420
        }

        RowLayout {
            spacing: 12
            Label {
                text: qsTr("再按一次停止")
            }
            Switch {
                objectName: "pressAgainStopsSwitch"
                checked: root.settings.pressAgainStops
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.CheckBox
                Accessible.name: qsTr("再按一次停止")
                onToggled: root.settings.pressAgainStops = checked
            }
        }

        RowLayout {
            spacing: 12
            Label {
                text: qsTr("登录时启动")
            }
            Switch {
                objectName: "loginStartSwitch"
                checked: LoginStart.enabled
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.CheckBox
                Accessible.name: qsTr("登录时启动")
                onToggled: LoginStart.enabled = checked
            }
        }

        Label {
            objectName: "loginStartProblem"
            visible: text !== ""
            text: LoginStart.problem
            wrapMode: Text.WordWrap
            Layout.preferredWidth: 420
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "settingsDone"
            text: qsTr("完成")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            Accessible.role: Accessible.Button
            Accessible.name: text
        }
    }
}

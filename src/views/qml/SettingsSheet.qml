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
        }

        Label {
            objectName: "globalHotkeysHint"
            text: qsTr("打开后，在任何程序中按 %1 加音效的快捷键即可播放，加空格键停止。")
                  .arg(root.settings.hotkeyModifierLabels[root.settings.hotkeyModifiers])
            wrapMode: Text.WordWrap
            opacity: 0.7
            Layout.preferredWidth: 420
        }

        Label {
            objectName: "globalHotkeysProblem"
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
                text: modelData
                color: "#C62828"
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData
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

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vornelle

// The settings: a modal sheet over the window. Each control binds to a field
// of Board.settings, which keeps and stores it. One grid holds every group,
// so captions, switches, sliders and lists line up across the groups; a new
// setting is a caption and a control in its group (SettingRow, below).
Dialog {
    id: root
    objectName: "settingsSheet"

    readonly property Settings settings: Board.settings
    readonly property GlobalHotkeys globalHotkeys: Board.globalHotkeys
    // Every slider, list and hint has this width, so the column is one edge.
    readonly property real controlWidth: 260
    // Readable on the sheet in either look.
    readonly property color problemColor: Board.theme.isDark ? "#FF8A80" : "#C62828"
    readonly property color warningColor: Board.theme.isDark ? "#FFB74D" : "#B25000"
    // The widest caption, so the hints under the controls start where the
    // controls do.
    property real captionWidth: 0

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // The sheet takes the keyboard when it opens: Tab walks its controls,
    // Esc closes it (or first the list opened in it).
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 16
    title: qsTr("设置")

    header: SheetTitle {
        objectName: "settingsTitle"
        text: root.title
        padding: root.padding
    }

    onOpened: volumeSlider.forceActiveFocus(Qt.TabFocusReason)

    // Never taller than the window: the groups scroll, and the control the
    // keyboard reaches is scrolled into view.
    height: Math.min(implicitHeight, parent ? parent.height - 24 : implicitHeight)

    contentItem: ScrollView {
        id: scroller
        objectName: "settingsScroller"
        implicitWidth: grid.implicitWidth
        implicitHeight: grid.implicitHeight
        contentWidth: grid.implicitWidth
        contentHeight: grid.implicitHeight
        clip: true

        readonly property Item focused: root.opened && Window.window ? Window.window.activeFocusItem : null
        onFocusedChanged: {
            let inside = focused
            while (inside && inside !== grid)
                inside = inside.parent
            if (!inside)
                return
            const flick = contentItem
            const top = grid.mapFromItem(focused, 0, 0).y - 8
            const bottom = top + focused.height + 16
            if (top < flick.contentY)
                flick.contentY = Math.max(0, top)
            else if (bottom > flick.contentY + flick.height)
                flick.contentY = Math.min(bottom - flick.height, flick.contentHeight - flick.height)
        }

        GridLayout {
            id: grid
            columns: 2
            columnSpacing: 16
            rowSpacing: 8

            GroupHeading {
                objectName: "playbackGroup"
                text: qsTr("播放")
                Layout.topMargin: 0
            }

            Caption {
                text: qsTr("音量")
            }
            PercentSlider {
                id: volumeSlider
                objectName: "volumeSlider"
                accessibleName: qsTr("音量")
                value: root.settings.volume
                onPicked: percent => root.settings.volume = percent
            }

            Caption {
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
                Layout.preferredWidth: root.controlWidth
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("输出设备")
                onActivated: index => root.settings.outputDevice = Board.outputDevices.nameAt(index)
            }

            Caption {
                text: qsTr("音量均衡")
            }
            SettingSwitch {
                objectName: "levelingSwitch"
                accessibleName: qsTr("音量均衡")
                checked: root.settings.leveling
                onToggled: root.settings.leveling = checked
            }
            Hint {
                objectName: "levelingHint"
                text: qsTr("每个音效测量一次响度，以相同的响度播放且不削波。")
            }

            Caption {
                text: qsTr("再按一次停止")
            }
            SettingSwitch {
                objectName: "pressAgainStopsSwitch"
                accessibleName: qsTr("再按一次停止")
                checked: root.settings.pressAgainStops
                onToggled: root.settings.pressAgainStops = checked
            }

            Caption {
                text: qsTr("登录时启动")
            }
            SettingSwitch {
                objectName: "loginStartSwitch"
                accessibleName: qsTr("登录时启动")
                checked: LoginStart.enabled
                onToggled: LoginStart.enabled = checked
            }
            Hint {
                objectName: "loginStartProblem"
                text: LoginStart.problem
                color: root.problemColor
                opacity: 1
            }

            GroupHeading {
                objectName: "callGroup"
                text: qsTr("通话")
            }

            Caption {
                text: qsTr("虚拟麦克风")
            }
            SettingSwitch {
                id: virtualMicSwitch
                objectName: "virtualMicSwitch"
                accessibleName: qsTr("虚拟麦克风")
                // Off stays reachable when the server refused, so a refused
                // switch can still be turned off.
                enabled: Board.virtualMicAvailable || checked
                checked: root.settings.virtualMic
                onToggled: root.settings.virtualMic = checked
            }
            Hint {
                objectName: "virtualMicProblem"
                text: Board.virtualMicProblem
                color: root.problemColor
                opacity: 1
            }

            Caption {
                text: qsTr("麦克风")
            }
            ComboBox {
                id: microphoneBox
                objectName: "microphoneBox"
                model: Board.microphones
                textRole: "label"
                valueRole: "name"
                currentIndex: count >= 0 ? Board.microphones.rowOf(root.settings.microphone) : 0
                Layout.preferredWidth: root.controlWidth
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("麦克风")
                onActivated: index => root.settings.microphone = Board.microphones.nameAt(index)
            }
            // The first row is no microphone (none chosen, or the chosen one is
            // gone): the call then hears the sounds alone.
            Hint {
                objectName: "noMicrophoneHint"
                text: root.settings.virtualMic && microphoneBox.currentIndex === 0
                      ? qsTr("虚拟麦克风已打开，但没有选择麦克风：通话中对方只听到音效，听不到你的声音。")
                      : ""
                color: root.warningColor
                opacity: 1
            }

            Caption {
                text: qsTr("通话音量")
            }
            PercentSlider {
                objectName: "callVolumeSlider"
                accessibleName: qsTr("通话音量")
                value: root.settings.callVolume
                onPicked: percent => root.settings.callVolume = percent
            }

            GroupHeading {
                objectName: "hotkeyGroup"
                text: qsTr("快捷键")
            }

            Caption {
                text: qsTr("全局快捷键")
            }
            SettingSwitch {
                objectName: "globalHotkeysSwitch"
                accessibleName: qsTr("全局快捷键")
                enabled: root.globalHotkeys.available
                checked: root.settings.globalHotkeys
                onToggled: root.settings.globalHotkeys = checked
            }

            Caption {
                text: qsTr("组合键")
            }
            ComboBox {
                objectName: "hotkeyModifiersBox"
                enabled: root.globalHotkeys.available
                model: root.settings.hotkeyModifierLabels
                currentIndex: root.settings.hotkeyModifiers
                Layout.preferredWidth: root.controlWidth
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("组合键")
                onActivated: index => root.settings.hotkeyModifiers = index
            }

            // What the two above do, and why they may not, under them.
            Hint {
                objectName: "globalHotkeysHint"
                text: qsTr("打开后，在任何程序中按 %1 加音效的快捷键即可播放，加空格键停止。")
                      .arg(root.settings.hotkeyModifierLabels[root.settings.hotkeyModifiers])
            }
            Hint {
                objectName: "globalHotkeysProblem"
                text: root.globalHotkeys.problem
                color: root.problemColor
                opacity: 1
            }
            Repeater {
                model: root.globalHotkeys.conflicts
                delegate: Hint {
                    required property string modelData
                    objectName: "globalHotkeyConflict"
                    text: modelData
                    color: root.problemColor
                    opacity: 1
                }
            }

            // Light or dark: the desktop's preference, or one of them always.
            GroupHeading {
                objectName: "appearanceGroup"
                text: qsTr("外观")
            }

            Caption {
                text: qsTr("主题")
            }
            ComboBox {
                objectName: "appearanceBox"
                model: root.settings.appearanceLabels
                currentIndex: root.settings.appearance
                Layout.preferredWidth: root.controlWidth
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("外观")
                onActivated: index => root.settings.appearance = index
            }
        }
    }

    // A fixed footer: the button box's width would follow the sheet's, whose
    // width follows the footer's (a binding loop).
    footer: Pane {
        padding: root.padding
        topPadding: 0
        RowLayout {
            anchors.fill: parent
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "settingsDone"
                text: qsTr("完成")
                onClicked: root.accept()
                Keys.onReturnPressed: root.accept()
                Keys.onEnterPressed: root.accept()
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
        }
    }

    // A group's name across both columns, above its rows.
    component GroupHeading: Label {
        Layout.columnSpan: 2
        Layout.topMargin: 10
        font.bold: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    component Caption: Label {
        Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
        Layout.leftMargin: 12
        onImplicitWidthChanged: root.captionWidth = Math.max(root.captionWidth, implicitWidth)
        Component.onCompleted: root.captionWidth = Math.max(root.captionWidth, implicitWidth)
    }

    // Why a setting does what it does, or why it cannot, under its control;
    // takes no room while it has nothing to say.
    component Hint: Label {
        Layout.columnSpan: 2
        Layout.leftMargin: 12 + root.captionWidth + grid.columnSpacing
        Layout.preferredWidth: root.controlWidth
        visible: text.length > 0
        wrapMode: Text.WordWrap
        opacity: 0.7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component SettingSwitch: Switch {
        id: settingSwitch
        property string accessibleName
        Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
        // A switch has no text: the caption beside it names it.
        leftPadding: 0
        Accessible.role: Accessible.CheckBox
        Accessible.name: accessibleName
        Accessible.checkable: true
        Accessible.checked: checked
    }

    // 0–100 %, the value written after the track; arrows (all four) move it by
    // 1, Page Up/Down by 10. Applied as it moves, so the level is heard.
    component PercentSlider: Slider {
        id: slider
        property string accessibleName
        signal picked(int percent)

        from: 0
        to: 100
        stepSize: 1
        // The value sits in the right margin, so every track has one width
        // and does not move as the value does.
        Layout.preferredWidth: root.controlWidth - percentLabel.width - 8
        Layout.rightMargin: percentLabel.width + 8
        onMoved: picked(Math.round(value))
        Keys.onPressed: event => {
            const steps = {[Qt.Key_PageUp]: 10, [Qt.Key_PageDown]: -10, [Qt.Key_Up]: 1, [Qt.Key_Down]: -1}
            if (!(event.key in steps))
                return
            value = Math.max(from, Math.min(to, value + steps[event.key]))
            picked(Math.round(value))
            event.accepted = true
        }
        Accessible.role: Accessible.Slider
        Accessible.name: accessibleName

        Label {
            id: percentLabel
            objectName: slider.objectName + "Value"
            x: slider.width + 8
            anchors.verticalCenter: parent.verticalCenter
            width: percentMetrics.advanceWidth
            horizontalAlignment: Text.AlignRight
            text: qsTr("%1%").arg(Math.round(slider.value))
            TextMetrics {
                id: percentMetrics
                font: percentLabel.font
                text: qsTr("%1%").arg(100)
            }
        }
    }
}

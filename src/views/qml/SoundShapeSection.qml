import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vornelle

// How one sound plays, in its editor: its own volume, where it starts and
// ends (on its waveform and as times), preview, loop, fades and "press again
// to stop". Lays out and forwards; the draft checks and keeps the values.
ColumnLayout {
    id: section
    objectName: "soundShapeSection"

    property MusicDraft draft
    property real captionWidth: 80

    // Enter in one of the section's fields, as in the sheet's other fields.
    signal accepted()

    readonly property color problemColor: "#D70015"
    readonly property color noteColor: "#B25000"

    // The preview never outlives the sheet it was started from.
    onVisibleChanged: if (!visible && draft) draft.stopPreview()

    RowLayout {
        Label {
            text: qsTr("本音效音量:")
            // Longer than the other captions in some languages.
            Layout.preferredWidth: Math.max(section.captionWidth, implicitWidth)
        }
        Slider {
            id: gainSlider
            objectName: "gainSlider"
            Layout.fillWidth: true
            from: -30
            to: 10
            stepSize: 0.5
            value: section.draft.gainDb
            onMoved: section.draft.gainDb = value
            Accessible.role: Accessible.Slider
            Accessible.name: qsTr("本音效音量")
            Accessible.description: section.draft.gainText
        }
        Label {
            objectName: "gainValue"
            text: section.draft.gainText
            Layout.preferredWidth: 64
            horizontalAlignment: Text.AlignRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    // The waveform with its two handles; a handle follows the pointer while
    // dragged and the arrow keys while it has the focus.
    Item {
        id: waveformArea
        Layout.fillWidth: true
        Layout.preferredHeight: 64

        Rectangle {
            anchors.fill: parent
            color: section.palette.base
            border.width: 1
            border.color: section.palette.mid
        }
        WaveformView {
            id: waveform
            objectName: "waveform"
            anchors.fill: parent
            anchors.margins: 1
            draft: section.draft
            color: section.palette.highlight
            dimColor: section.palette.mid
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("波形")
            Accessible.description: section.draft.startText + " – " + section.draft.endText
        }
        Label {
            anchors.centerIn: parent
            visible: section.draft.waveformLoading || section.draft.waveformProblem.length > 0
            text: section.draft.waveformLoading ? qsTr("正在读取波形…") : section.draft.waveformProblem
            color: section.palette.placeholderText
        }

        Handle {
            id: startHandle
            objectName: "startHandle"
            fraction: section.draft.startFraction
            Accessible.name: qsTr("开始")
            Accessible.description: section.draft.startText
            onDraggedTo: place => section.draft.setStartFraction(place)
            onNudged: (steps, large) => section.draft.nudgeStart(steps, large)
        }
        Handle {
            id: endHandle
            objectName: "endHandle"
            fraction: section.draft.endFraction
            Accessible.name: qsTr("结束")
            Accessible.description: section.draft.endText
            onDraggedTo: place => section.draft.setEndFraction(place)
            onNudged: (steps, large) => section.draft.nudgeEnd(steps, large)
        }
    }

    RowLayout {
        Label {
            text: qsTr("开始:")
            Layout.preferredWidth: section.captionWidth
        }
        TimeField {
            objectName: "startField"
            shown: section.draft.startText
            Accessible.name: qsTr("开始")
            onTyped: typed => section.draft.setStartText(typed)
        }
        Label {
            text: qsTr("结束:")
        }
        TimeField {
            objectName: "endField"
            shown: section.draft.endText
            // Before the file's length is known.
            placeholderText: qsTr("文件末尾")
            Accessible.name: qsTr("结束")
            onTyped: typed => section.draft.setEndText(typed)
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "previewButton"
            text: section.draft.previewing ? qsTr("停止试听") : qsTr("试听")
            enabled: section.draft.src.length > 0
            onClicked: section.draft.togglePreview()
            Accessible.role: Accessible.Button
            Accessible.name: text
        }
    }

    RowLayout {
        Label {
            text: qsTr("淡入:")
            Layout.preferredWidth: section.captionWidth
        }
        FadeField {
            objectName: "fadeInField"
            value: section.draft.fadeInMs
            onValueModified: section.draft.fadeInMs = value
            Accessible.name: qsTr("淡入")
        }
        Label {
            text: qsTr("淡出:")
        }
        FadeField {
            objectName: "fadeOutField"
            value: section.draft.fadeOutMs
            onValueModified: section.draft.fadeOutMs = value
            Accessible.name: qsTr("淡出")
        }
        Item {
            Layout.fillWidth: true
        }
    }

    RowLayout {
        Item {
            Layout.preferredWidth: section.captionWidth
        }
        Switch {
            objectName: "loopSwitch"
            text: qsTr("循环")
            checked: section.draft.loop
            onToggled: section.draft.loop = checked
            Accessible.role: Accessible.CheckBox
            Accessible.name: text
        }
        Switch {
            objectName: "pressAgainSwitch"
            text: qsTr("再按一次停止")
            checked: section.draft.pressAgainStops
            onToggled: section.draft.pressAgainStops = checked
            Accessible.role: Accessible.CheckBox
            Accessible.name: text
        }
        Item {
            Layout.fillWidth: true
        }
    }

    // Why the options cannot be saved as they are, or what was adjusted.
    Label {
        objectName: "optionsProblem"
        Layout.fillWidth: true
        Layout.leftMargin: section.captionWidth
        visible: text.length > 0
        text: section.draft.optionsProblem.length > 0 ? section.draft.optionsProblem
                                                      : section.draft.optionsNote
        color: section.draft.optionsProblem.length > 0 ? section.problemColor : section.noteColor
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // A handle on the waveform: a line with a grip, centred on its place.
    component Handle: Item {
        id: handle
        property real fraction
        signal draggedTo(real place)
        signal nudged(int steps, bool large)

        width: 12
        height: waveformArea.height
        x: fraction * waveform.width + waveform.x - width / 2
        activeFocusOnTab: true
        Accessible.role: Accessible.Slider
        Accessible.focusable: true

        Keys.onLeftPressed: event => handle.nudged(-1, (event.modifiers & Qt.ShiftModifier) !== 0)
        Keys.onRightPressed: event => handle.nudged(1, (event.modifiers & Qt.ShiftModifier) !== 0)
        Keys.onDownPressed: event => handle.nudged(-1, (event.modifiers & Qt.ShiftModifier) !== 0)
        Keys.onUpPressed: event => handle.nudged(1, (event.modifiers & Qt.ShiftModifier) !== 0)

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 2
            height: parent.height
            color: section.palette.text
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 20
            radius: 3
            color: handle.activeFocus ? section.palette.highlight : section.palette.button
            border.width: handle.activeFocus ? 2 : 1
            border.color: handle.activeFocus ? section.palette.highlightedText : section.palette.mid
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            cursorShape: Qt.SizeHorCursor
            onPressed: handle.forceActiveFocus()
            onPositionChanged: mouse => {
                if (!pressed || waveform.width <= 0)
                    return
                const at = mapToItem(waveform, mouse.x, 0).x
                handle.draggedTo(at / waveform.width)
            }
        }
    }

    // A time as m:ss.mmm; what is typed counts once it is confirmed, and the
    // field then shows the time the draft keeps (a refused text goes back).
    component TimeField: TextField {
        id: field
        property string shown
        signal typed(string typed)

        function apply() {
            field.typed(text)
            text = Qt.binding(() => field.shown)
        }

        text: shown
        Layout.preferredWidth: 96
        inputMethodHints: Qt.ImhPreferNumbers
        onEditingFinished: apply()
        // Enter comes before the end of editing: the time counts first.
        onAccepted: {
            apply()
            section.accepted()
        }
        Accessible.role: Accessible.EditableText
    }

    // A fade's length in seconds, 0 … 5 in tenths; the value is in ms.
    component FadeField: SpinBox {
        from: 0
        to: 5000
        stepSize: 100
        editable: true
        Layout.preferredWidth: 110
        textFromValue: (value, locale) => section.draft.secondsText(value)
        valueFromText: (text, locale) => section.draft.msOfSecondsText(text)
        validator: DoubleValidator {
            bottom: 0
            top: 5
            decimals: 3
            notation: DoubleValidator.StandardNotation
        }
        Accessible.role: Accessible.SpinBox
    }
}

import QtQuick

// A one-line text field with a grey hint while it is empty, drawn as the
// desktop draws its fields (a framed white box, the frame in the highlight
// colour while it takes the keys).
TextInput {
    id: field

    // Shown while the field is empty.
    property string placeholderText

    padding: 4
    verticalAlignment: TextInput.AlignVCenter
    color: sys.text
    selectionColor: sys.highlight
    selectedTextColor: sys.highlightedText
    selectByMouse: true
    clip: true
    activeFocusOnTab: true

    Accessible.role: Accessible.EditableText
    Accessible.name: placeholderText

    SystemPalette {
        id: sys
    }

    // Under the text (negative z draws a child below its parent's own content).
    Rectangle {
        z: -1
        anchors.fill: parent
        radius: 2
        color: sys.base
        border.color: field.activeFocus ? Qt.darker(sys.highlight, 1.25) : Qt.darker(sys.window, 1.4)

        // The soft inner line along the top edge.
        Rectangle {
            x: 2
            y: 1
            width: parent.width - 4
            height: 1
            color: Qt.rgba(0, 0, 0, 0.07)
        }
    }

    Text {
        objectName: "placeholder"
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        text: field.placeholderText
        font: field.font
        color: sys.placeholderText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: field.length === 0 && field.preeditText.length === 0
        Accessible.ignored: true
    }
}

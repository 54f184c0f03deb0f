import QtQuick
import Vornelle

// An icon that reacts to a click, and to Enter once Tab has brought the
// keyboard to it (a ring shows it, and its text shows as under the pointer).
// A click never gives it the keyboard, and outside edit mode Space keeps
// stopping the sound and the hotkeys keep playing while it has it.
Item {
    id: button

    property string symbol
    property real size: 20
    property color color: sys.buttonText
    // What the button does, said to assistive tools and under the pointer.
    property string text
    readonly property alias pressed: area.pressed
    readonly property alias hovered: area.containsMouse
    readonly property alias contentItem: glyph

    signal clicked()

    implicitWidth: size + 12
    implicitHeight: size + 12

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()

    activeFocusOnTab: true
    Keys.onReturnPressed: if (button.enabled) button.clicked()
    Keys.onEnterPressed: if (button.enabled) button.clicked()
    Keys.onSpacePressed: if (button.enabled) button.clicked()
    Keys.onEscapePressed: event => {
        if (tip.shown)
            tip.dismissed = true
        else
            event.accepted = false
    }

    SystemPalette {
        id: sys
    }

    // A soft rounded background under the pointer.
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: sys.buttonText
        opacity: button.pressed ? 0.16 : button.hovered ? 0.08 : 0
    }

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        visible: button.activeFocus
        radius: 6
        color: "transparent"
        border.width: 2
        border.color: Board.theme.focusRing
    }

    SymbolImage {
        id: glyph
        anchors.centerIn: parent
        symbol: button.symbol
        size: button.size
        color: button.color
        opacity: !button.enabled ? 0.3 : button.pressed ? 0.55 : 1.0
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }

    HoverTip {
        id: tip
        objectName: "buttonTip"
        text: button.text
        hovered: button.hovered || button.activeFocus
    }
}

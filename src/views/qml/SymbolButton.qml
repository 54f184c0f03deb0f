import QtQuick
import QtQuick.Controls
import Vornelle

// An icon that reacts to a click. It never takes keyboard focus, so Space and
// the hotkeys always reach the window instead of pressing it.
AbstractButton {
    id: button

    property string symbol
    property real size: 20
    property color color: palette.buttonText
    // Drawn in toolbars: a soft rounded background under the pointer.
    property bool flat: false

    implicitWidth: size + (flat ? 0 : 12)
    implicitHeight: size + (flat ? 0 : 12)
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    padding: 0

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    contentItem: SymbolImage {
        symbol: button.symbol
        size: button.size
        color: button.color
        opacity: !button.enabled ? 0.3 : button.pressed ? 0.55 : 1.0
    }

    background: Rectangle {
        visible: !button.flat
        radius: 6
        color: button.palette.buttonText
        opacity: button.pressed ? 0.16 : button.hovered ? 0.08 : 0
    }

    ToolTip.visible: hovered && !flat && text.length > 0
    ToolTip.delay: 600
    ToolTip.text: text
}

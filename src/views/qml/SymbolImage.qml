import QtQuick
import Vornelle

// An icon named by its symbol name, drawn as a glyph of the icon font so it
// takes any colour and stays sharp at any scale.
Text {
    id: image

    property string symbol
    property real size: 20

    width: size
    height: size
    text: Icons.glyph(symbol)
    font.family: Icons.family
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
    transform: Scale {
        origin.x: image.width / 2
        xScale: Icons.isMirrored(image.symbol) ? -1 : 1
    }
}

import QtQuick
import Vornelle

// A turning arrow while something takes a moment.
SymbolImage {
    id: spinner

    property bool running: false

    visible: running
    symbol: "arrow.clockwise"
    size: 32
    color: sys.highlight
    Accessible.ignored: !running
    Accessible.role: Accessible.Animation

    SystemPalette {
        id: sys
    }

    RotationAnimator on rotation {
        running: spinner.running
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
    }
}

import QtQuick
import Vornelle

// While sounds play unheard (no playback device, the audio server gone), a
// line at the foot of the window says so and why; it goes once sound works.
Rectangle {
    objectName: "soundProblemLine"
    visible: Board.outputProblem !== ""
    implicitHeight: label.implicitHeight + 12
    color: "#fff4ce"

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 6
        verticalAlignment: Text.AlignVCenter
        text: Board.outputProblem
        color: "#3b2f00"
        wrapMode: Text.Wrap
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}

import QtQuick
import QtQuick.Controls
import Vornelle

ApplicationWindow {
    id: window
    title: "Quedra音效大全"
    width: 960
    height: 640
    minimumWidth: 600
    minimumHeight: 500
    visible: true

    Label {
        anchors.centerIn: parent
        text: Board.store.count + " sounds"
    }
}

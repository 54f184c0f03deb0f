import QtQuick
import QtQuick.Controls

// A small modal alert in the middle of the window: a bold title, a message
// and the buttons the user answers with (the footer). Escape closes it; a
// click beside it does not, so a stray click never answers for the user.
Dialog {
    id: alert

    property alias message: messageLabel.text

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    width: Math.min(360, parent ? parent.width - 40 : 360)
    leftPadding: 20
    rightPadding: 20
    topPadding: 10
    bottomPadding: 10

    header: Label {
        text: alert.title
        visible: text.length > 0
        font.bold: true
        font.pointSize: Qt.application.font.pointSize > 0 ? Qt.application.font.pointSize + 1 : 11
        leftPadding: alert.leftPadding
        rightPadding: alert.rightPadding
        topPadding: 18
        elide: Text.ElideRight
    }

    Label {
        id: messageLabel
        objectName: "alertMessage"
        width: alert.availableWidth
        wrapMode: Text.Wrap
    }
}

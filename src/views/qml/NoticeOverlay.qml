import QtQuick
import Vornelle

// The window's transient notice: a bar along the bottom of the page, with a
// green check mark for a success and a red cross for an error. The page makes
// room for it (occupiedHeight), so it covers no tile. It hides itself after a
// second (a click hides it at once) and then runs its end: the Notices
// object's, then the action it was shown with.
Item {
    id: overlay

    property Notices notices: Board.newNotices(overlay)
    // Shown after the current notice ends; a later notice ends the earlier one
    // (and runs its action) before it appears.
    property var pendingAction: null

    readonly property bool shown: notices.shown
    // Where the bar starts from the overlay's left (beside the sidebar), and
    // how much of the bottom it takes while shown.
    property real leftInset: 0
    readonly property real barHeight: bubble.height
    readonly property real occupiedHeight: bubble.visible ? bubble.height : 0

    function showSuccess(text, action) {
        show(false, text, action)
    }

    function showError(text, action) {
        show(true, text, action)
    }

    function show(isError, text, action) {
        finish()
        pendingAction = action === undefined ? null : action
        if (isError)
            notices.showError(text)
        else
            notices.showSuccess(text)
        timer.restart()
    }

    // Notices one after another, each shown once the one before has gone: a
    // list of { isError, text }.
    function showInTurn(notices) {
        if (!notices || notices.length === 0)
            return
        const rest = Array.prototype.slice.call(notices, 1)
        show(notices[0].isError, notices[0].text,
             rest.length > 0 ? () => showInTurn(rest) : undefined)
    }

    function finish() {
        timer.stop()
        if (!notices.shown)
            return
        const action = pendingAction
        pendingAction = null
        notices.finish()
        if (typeof action === "function")
            action()
    }

    Timer {
        id: timer
        interval: overlay.notices.duration
        onTriggered: overlay.finish()
    }

    Rectangle {
        id: bubble
        objectName: "noticeBubble"
        anchors.bottom: parent.bottom
        x: overlay.leftInset
        width: overlay.width - overlay.leftInset
        height: Math.max(40, content.implicitHeight + 16)
        color: Qt.rgba(0.13, 0.13, 0.14, 0.96)
        border.width: 1
        border.color: overlay.notices.isError ? "#FF453A" : "#30D158"
        opacity: overlay.shown ? 1 : 0
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 140 } }

        Accessible.role: Accessible.AlertMessage
        Accessible.name: overlay.notices.text

        Row {
            id: content
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                radius: 12
                color: overlay.notices.isError ? "#FF453A" : "#30D158"

                SymbolImage {
                    objectName: "noticeIcon"
                    anchors.centerIn: parent
                    size: 16
                    color: "white"
                    symbol: overlay.notices.isError ? "xmark" : "checkmark"
                }
            }

            Text {
                objectName: "noticeText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 34
                text: overlay.notices.text
                color: "white"
                font.pointSize: Qt.application.font.pointSize > 0
                                ? Qt.application.font.pointSize + 1 : 11
                wrapMode: Text.Wrap
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: overlay.shown
            onClicked: overlay.finish()
        }
    }
}

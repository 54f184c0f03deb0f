import QtQuick
import Vornelle

// The window's transient notice: a short message in the middle of the window,
// green with a check mark for a success and red with a cross for an error. It
// hides itself after a second (a click hides it at once) and then runs its
// end: the Notices object's, then the action it was shown with.
Item {
    id: overlay

    property Notices notices: Board.newNotices(overlay)
    // Shown after the current notice ends; a later notice ends the earlier one
    // (and runs its action) before it appears.
    property var pendingAction: null

    readonly property bool shown: notices.shown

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
        anchors.centerIn: parent
        width: Math.max(200, Math.min(overlay.width - 80, content.implicitWidth + 48))
        height: content.implicitHeight + 40
        radius: 14
        color: Qt.rgba(0.13, 0.13, 0.14, 0.92)
        border.width: 1
        border.color: overlay.notices.isError ? "#FF453A" : "#30D158"
        opacity: overlay.shown ? 1 : 0
        scale: overlay.shown ? 1 : 0.92
        visible: opacity > 0

        Behavior on opacity { NumberAnimation { duration: 140 } }
        Behavior on scale { NumberAnimation { duration: 140; easing.type: Easing.OutCubic } }

        Accessible.role: Accessible.AlertMessage
        Accessible.name: overlay.notices.text

        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 10

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44
                height: 44
                radius: 22
                color: overlay.notices.isError ? "#FF453A" : "#30D158"

                SymbolImage {
                    objectName: "noticeIcon"
                    anchors.centerIn: parent
                    size: 30
                    color: "white"
                    symbol: overlay.notices.isError ? "xmark" : "checkmark"
                }
            }

            Text {
                objectName: "noticeText"
                width: parent.width
                text: overlay.notices.text
                color: "white"
                font.pointSize: Qt.application.font.pointSize > 0
                                ? Qt.application.font.pointSize + 1 : 11
                horizontalAlignment: Text.AlignHCenter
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

import QtQuick
import QtQuick.Controls

// Asked before a sound of the user's own is deleted; the sound's title is
// the message. The safe answer has the focus.
AlertDialog {
    id: deleteConfirmation
    objectName: "deleteConfirmation"

    property string musicId

    // The user chose to delete musicId.
    signal confirmed(string musicId)

    function ask(musicId, title, text) {
        deleteConfirmation.musicId = musicId
        deleteConfirmation.title = title
        message = text
        open()
    }

    onOpened: cancelButton.forceActiveFocus()
    onAccepted: confirmed(musicId)

    footer: DialogButtonBox {
        leftPadding: 20
        rightPadding: 20
        bottomPadding: 16
        Button {
            id: deleteButton
            objectName: "deleteButton"
            text: qsTr("删除")
            palette.buttonText: "#D70015"
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: deleteConfirmation.accept()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.role: Accessible.Button
            Accessible.name: text
        }
        Button {
            id: cancelButton
            objectName: "cancelDeleteButton"
            text: qsTr("取消")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Keys.onReturnPressed: deleteConfirmation.reject()
            Keys.onEnterPressed: deleteConfirmation.reject()
            Accessible.role: Accessible.Button
            Accessible.name: text
        }
    }
}

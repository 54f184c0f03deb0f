import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Vornelle

// The sound editor: a modal sheet over the window for adding a sound or
// changing one. It only lays the form out; the draft checks and saves.
Dialog {
    id: root
    objectName: "musicEdit"

    readonly property real captionWidth: 80
    readonly property MusicDraft draft: Board.newDraft(root)

    // The store took the sound; the sheet closes right after.
    signal saved()
    // The sound was deleted meanwhile; the sheet closes and the window shows
    // `notice` as an error.
    signal gone(string notice)

    function openAdd() {
        draft.startAdd()
        open()
        return true
    }

    // False, and nothing shown, when the library has no such sound.
    function openEdit(musicId) {
        if (!draft.startEdit(musicId))
            return false
        open()
        return true
    }

    function save() {
        if (draft.save()) {
            saved()
            close()
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    // Escape cancels; a click beside the sheet must not throw the input away.
    closePolicy: Popup.CloseOnEscape
    padding: 16
    contentWidth: 500
    // Room for the relocation row when it shows.
    contentHeight: Math.max(300, form.implicitHeight)

    onOpened: titleField.forceActiveFocus()

    Connections {
        target: root.draft
        function onSoundGone(notice) {
            root.close()
            root.gone(notice)
        }
        function onAlertChanged() {
            if (root.draft.showAlert)
                alert.open()
        }
        function onConflictChanged() {
            if (root.draft.showConflict)
                conflictQuestion.open()
        }
    }

    ColumnLayout {
        id: form
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter

        RowLayout {
            Label {
                text: qsTr("分类:")
                Layout.preferredWidth: root.captionWidth - 6
            }
            ComboBox {
                id: categoryPicker
                objectName: "categoryPicker"
                Layout.fillWidth: true
                model: root.draft.categoryChoices
                currentIndex: root.draft.categoryChoice
                onActivated: index => root.draft.categoryChoice = index
                Accessible.role: Accessible.ComboBox
                Accessible.name: qsTr("分类")
            }
        }

        RowLayout {
            Label {
                text: qsTr("标题:")
                Layout.preferredWidth: root.captionWidth
            }
            TextField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                text: root.draft.title
                onTextEdited: root.draft.title = text
                onAccepted: root.save()
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("标题")
            }
        }

        RowLayout {
            Label {
                text: qsTr("音效:")
                Layout.preferredWidth: root.captionWidth
            }
            TextField {
                id: srcField
                objectName: "srcField"
                Layout.fillWidth: true
                text: root.draft.src
                onTextEdited: root.draft.src = text
                onAccepted: root.save()
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("音效")
            }
            Button {
                id: chooseFileButton
                objectName: "chooseFileButton"
                implicitWidth: 24
                contentItem: SymbolImage {
                    symbol: "music.note"
                    size: 16
                    color: chooseFileButton.palette.buttonText
                }
                onClicked: root.openFileDialog()
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("选择文件")
            }
        }

        // The sound's file went missing or does not play: why, and the way
        // to point the sound at the file's new place.
        RowLayout {
            objectName: "fileProblemRow"
            visible: !root.draft.isAdd && root.draft.fileProblem.length > 0
            Item {
                Layout.preferredWidth: root.captionWidth
            }
            SymbolImage {
                symbol: "exclamationmark.triangle"
                size: 16
                color: "#D70015"
            }
            Label {
                objectName: "fileProblem"
                Layout.fillWidth: true
                text: root.draft.fileProblem
                color: "#D70015"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Button {
                id: relocateButton
                objectName: "relocateButton"
                text: qsTr("重新定位…")
                onClicked: fileDialog.open()
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
        }

        RowLayout {
            Label {
                text: qsTr("快捷键:")
                Layout.preferredWidth: root.captionWidth
            }
            // Records the key pressed while it has the focus, by position;
            // nothing is typed into it.
            TextField {
                id: hotkeyField
                objectName: "hotkeyField"
                Layout.fillWidth: true
                readOnly: true
                text: root.draft.hotkey
                placeholderText: qsTr("按下一个键")
                Keys.onPressed: event => {
                    event.accepted = root.draft.pressHotkey(event.key, event.modifiers,
                                                            event.nativeScanCode)
                    if (!event.accepted && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                        event.accepted = true
                        root.save()
                    }
                }
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("快捷键")
                Accessible.description: root.draft.hotkeyWarning
            }
            Button {
                id: clearHotkeyButton
                objectName: "clearHotkeyButton"
                text: qsTr("清除")
                enabled: root.draft.hotkey.length > 0
                focusPolicy: Qt.NoFocus
                onClicked: root.draft.clearHotkey()
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
        }

        RowLayout {
            visible: root.draft.hotkeyWarning.length > 0
            Item {
                Layout.preferredWidth: root.captionWidth
            }
            SymbolImage {
                symbol: "exclamationmark.triangle"
                size: 16
                color: "#B25000"
            }
            Label {
                id: hotkeyWarningLabel
                objectName: "hotkeyWarning"
                Layout.fillWidth: true
                text: root.draft.hotkeyWarning
                color: "#B25000"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        RowLayout {
            Label {
                text: qsTr("背景颜色:")
                Layout.preferredWidth: root.captionWidth
            }
            ColorWell {
                objectName: "backcolorWell"
                color: root.draft.backcolor
                dialogTitle: qsTr("背景颜色")
                onPicked: picked => root.draft.backcolor = picked
            }
            Item {
                Layout.fillWidth: true
            }
        }

        RowLayout {
            Label {
                text: qsTr("文字颜色:")
                Layout.preferredWidth: root.captionWidth
            }
            ColorWell {
                objectName: "forecolorWell"
                color: root.draft.forecolor
                dialogTitle: qsTr("文字颜色")
                onPicked: picked => root.draft.forecolor = picked
            }
            Item {
                Layout.fillWidth: true
            }
        }

        SoundShapeSection {
            draft: root.draft
            captionWidth: root.captionWidth
            Layout.fillWidth: true
            onAccepted: root.save()
        }

        RowLayout {
            Layout.topMargin: 20
            Button {
                id: cancelButton
                objectName: "cancelButton"
                contentItem: SymbolImage {
                    symbol: "xmark"
                    color: cancelButton.palette.buttonText
                }
                onClicked: root.close()
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("取消")
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: saveButton
                objectName: "saveButton"
                contentItem: SymbolImage {
                    symbol: "checkmark"
                    color: saveButton.palette.buttonText
                }
                onClicked: root.save()
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("保存")
            }
        }
    }

    component ColorWell: Button {
        id: well
        property color color
        property string dialogTitle
        signal picked(color picked)

        implicitWidth: 44
        implicitHeight: 24
        // Built on first use: most edits never open it.
        property ColorDialog colorDialog: null
        onClicked: {
            if (!colorDialog)
                colorDialog = colorDialogComponent.createObject(well)
            colorDialog.selectedColor = well.color
            colorDialog.open()
        }
        Accessible.role: Accessible.Button
        Accessible.name: dialogTitle

        background: Rectangle {
            radius: 4
            color: well.color
            border.width: 1
            border.color: well.palette.mid
        }

        Component {
            id: colorDialogComponent
            ColorDialog {
                objectName: "colorDialog"
                title: well.dialogTitle
                parentWindow: well.Window.window
                // The stored colour has no opacity, but the well offers the control.
                options: ColorDialog.ShowAlphaChannel
                onAccepted: well.picked(selectedColor)
            }
        }
    }

    // The file chooser is built the first time it is asked for: it is the
    // heaviest part of the sheet and most edits never open it.
    property FileDialog fileDialog: null
    function openFileDialog() {
        if (!fileDialog)
            fileDialog = fileDialogComponent.createObject(root)
        fileDialog.open()
    }

    Component {
        id: fileDialogComponent
        FileDialog {
            objectName: "fileDialog"
            // The chooser looks for its window when it is built, which may be
            // before the sheet has one; the button always knows it once shown.
            parentWindow: chooseFileButton.Window.window
            title: qsTr("选择文件")
            fileMode: FileDialog.OpenFile
            nameFilters: root.draft.fileNameFilters
            currentFolder: root.draft.startFolder
            onAccepted: root.draft.chooseFile(selectedFile)
        }
    }

    // Saving would take the hotkey from another sound: move it, or go back
    // to the sheet. Going back is the answer that has the focus.
    AlertDialog {
        id: conflictQuestion
        objectName: "conflictQuestion"
        title: qsTr("提示")
        message: root.draft.conflictMessage
        onOpened: keepHotkeyButton.forceActiveFocus()
        onAccepted: {
            if (root.draft.saveTakingHotkey()) {
                root.saved()
                root.close()
            }
        }
        onClosed: root.draft.dismissConflict()

        footer: DialogButtonBox {
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 16
            Button {
                id: moveHotkeyButton
                objectName: "moveHotkeyButton"
                text: qsTr("改用")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Keys.onReturnPressed: conflictQuestion.accept()
                Keys.onEnterPressed: conflictQuestion.accept()
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
            Button {
                id: keepHotkeyButton
                objectName: "keepHotkeyButton"
                text: qsTr("取消")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                Keys.onReturnPressed: conflictQuestion.reject()
                Keys.onEnterPressed: conflictQuestion.reject()
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
        }
    }

    AlertDialog {
        id: alert
        objectName: "alert"
        title: qsTr("提示")
        message: root.draft.alertMsg
        onOpened: alertButton.forceActiveFocus()
        onClosed: root.draft.dismissAlert()

        footer: DialogButtonBox {
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 16
            Button {
                id: alertButton
                objectName: "alertButton"
                text: qsTr("好")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                Keys.onReturnPressed: alert.accept()
                Keys.onEnterPressed: alert.accept()
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("好")
            }
        }
    }
}

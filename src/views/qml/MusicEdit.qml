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

    // The widest caption, so every field starts at one edge.
    property real captionWidth: 0
    // Readable on the sheet in either look.
    readonly property color problemColor: Board.theme.isDark ? "#FF8A80" : "#D70015"
    readonly property color warningColor: Board.theme.isDark ? "#FFB74D" : "#B25000"
    readonly property MusicDraft draft: Board.newDraft(root)

    // The store took the sound; the sheet closes right after.
    signal saved()
    // The sound was deleted meanwhile; the sheet closes and the window shows
    // `notice` as an error.
    signal gone(string notice)
    // A new sound was saved; `notice` names it.
    signal added(string notice)

    // A new sound of the page's category (the first one on the favourites).
    function openAdd(type) {
        draft.startAdd(type === undefined ? 1 : type)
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
    focus: true
    // Escape cancels; a click beside the sheet must not throw the input away.
    closePolicy: Popup.CloseOnEscape
    padding: 16
    title: draft.isAdd ? qsTr("添加音效") : qsTr("编辑音效")
    width: Math.min(540, parent ? parent.width - 24 : 540)
    // Never taller than the window: the sections scroll.
    height: Math.min(implicitHeight, parent ? parent.height - 24 : implicitHeight)

    header: SheetTitle {
        objectName: "editorTitle"
        text: root.title
        padding: root.padding
    }

    onOpened: titleField.forceActiveFocus()

    Connections {
        target: root.draft
        function onSoundGone(notice) {
            root.close()
            root.gone(notice)
        }
        function onAdded(notice) {
            root.added(notice)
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

    // The editor's sections, one under the other: the sound's record first;
    // a further section is one more line here.
    contentItem: ScrollView {
        id: scroller
        objectName: "editorScroller"
        implicitWidth: sections.implicitWidth
        implicitHeight: sections.implicitHeight
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            id: sections
            width: scroller.availableWidth
            spacing: 16

            ColumnLayout {
                id: form
                objectName: "recordSection"
                Layout.fillWidth: true
                spacing: 8

                RowLayout {
                    Caption {
                        text: qsTr("分类:")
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
                    Caption {
                        text: qsTr("标题:")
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
                    Caption {
                        text: qsTr("音效:")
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
                        implicitWidth: implicitHeight
                        contentItem: SymbolImage {
                            symbol: "music.note"
                            size: 16
                            color: chooseFileButton.palette.buttonText
                        }
                        onClicked: root.openFileDialog()
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("选择文件")
                        HoverHandler {
                            id: chooseFileHover
                        }
                        HoverTip {
                            text: chooseFileButton.Accessible.name
                            hovered: chooseFileHover.hovered
                        }
                    }
                }

                // The sound's file went missing or does not play: why, and the way
                // to point the sound at the file's new place.
                RowLayout {
                    objectName: "fileProblemRow"
                    visible: !root.draft.isAdd && root.draft.fileProblem.length > 0
                    Indent {}
                    SymbolImage {
                        symbol: "exclamationmark.triangle"
                        size: 16
                        color: root.problemColor
                    }
                    Label {
                        objectName: "fileProblem"
                        Layout.fillWidth: true
                        text: root.draft.fileProblem
                        color: root.problemColor
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Button {
                        id: relocateButton
                        objectName: "relocateButton"
                        text: qsTr("重新定位…")
                        onClicked: root.openFileDialog()
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                    }
                }

                RowLayout {
                    Caption {
                        text: qsTr("快捷键:")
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
                        // Reached by Tab; a click leaves the focus in the
                        // field, and either way the next key goes there.
                        focusPolicy: Qt.TabFocus
                        onClicked: {
                            root.draft.clearHotkey()
                            hotkeyField.forceActiveFocus()
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: text
                    }
                }

                RowLayout {
                    visible: root.draft.hotkeyWarning.length > 0
                    Indent {}
                    SymbolImage {
                        symbol: "exclamationmark.triangle"
                        size: 16
                        color: root.warningColor
                    }
                    Label {
                        id: hotkeyWarningLabel
                        objectName: "hotkeyWarning"
                        Layout.fillWidth: true
                        text: root.draft.hotkeyWarning
                        color: root.warningColor
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                RowLayout {
                    Caption {
                        text: qsTr("背景颜色:")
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
                    Caption {
                        text: qsTr("文字颜色:")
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
            }

            SoundShapeSection {
                draft: root.draft
                captionWidth: root.captionWidth
                Layout.fillWidth: true
                onAccepted: root.save()
            }
        }
    }

    footer: Pane {
        padding: root.padding
        topPadding: 8
        RowLayout {
            anchors.fill: parent
            spacing: 8
            Button {
                id: cancelButton
                objectName: "cancelButton"
                text: qsTr("取消")
                onClicked: root.close()
                Keys.onReturnPressed: root.close()
                Keys.onEnterPressed: root.close()
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                id: saveButton
                objectName: "saveButton"
                text: qsTr("保存")
                highlighted: true
                onClicked: root.save()
                Keys.onReturnPressed: root.save()
                Keys.onEnterPressed: root.save()
                Accessible.role: Accessible.Button
                Accessible.name: text
            }
        }
    }

    component Caption: Label {
        Layout.preferredWidth: root.captionWidth
        onImplicitWidthChanged: root.captionWidth = Math.max(root.captionWidth, implicitWidth)
        Component.onCompleted: root.captionWidth = Math.max(root.captionWidth, implicitWidth)
    }

    // Where a caption would be, for a row that explains the field above it.
    component Indent: Item {
        Layout.preferredWidth: root.captionWidth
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
            border.width: well.visualFocus ? 2 : 1
            border.color: well.visualFocus ? well.palette.highlight : well.palette.mid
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

    // The desktop's own file chooser (the portal's); where there is none,
    // the platform's dialog, built the first time it is needed. A file
    // picked after the sheet has closed is not taken.
    PortalFileChooser {
        id: portalChooser
        objectName: "portalFileChooser"
        title: qsTr("选择文件")
        nameFilters: root.draft.fileNameFilters
        currentFolder: root.draft.startFolder
        parentWindow: chooseFileButton.Window.window
        onAccepted: file => {
            if (root.visible)
                root.draft.chooseFile(file)
        }
        onUnavailable: {
            if (!root.visible)
                return
            if (!root.fileDialog)
                root.fileDialog = fileDialogComponent.createObject(root)
            root.fileDialog.open()
        }
    }

    property FileDialog fileDialog: null
    function openFileDialog() {
        portalChooser.open()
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
            // The filters by their names ("音效文件"), not their patterns.
            options: FileDialog.HideNameFilterDetails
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

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vornelle

// The window's toolbar: the sidebar toggle, the title with the slogan under
// it, and the page's items on the right: "plus" (edit mode only), the
// settings and the edit-mode switch.
ToolBar {
    id: toolBar

    property string title
    property string subtitle
    readonly property bool editMode: Board.store.isEditMode

    signal sidebarToggleClicked()
    signal addClicked()
    signal settingsClicked()

    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6

    RowLayout {
        anchors.fill: parent
        spacing: 6

        SymbolButton {
            objectName: "sidebarToggle"
            symbol: "sidebar.left"
            text: qsTr("显示或隐藏侧边栏")
            onClicked: toolBar.sidebarToggleClicked()
        }

        ColumnLayout {
            Layout.leftMargin: 8
            spacing: 0

            Label {
                objectName: "windowTitle"
                text: toolBar.title
                font.bold: true
                font.pointSize: Qt.application.font.pointSize > 0
                                ? Qt.application.font.pointSize + 2 : 12
            }
            Label {
                objectName: "windowSubtitle"
                text: toolBar.subtitle
                opacity: 0.6
            }
        }

        Item {
            Layout.fillWidth: true
        }

        SymbolButton {
            objectName: "addItem"
            visible: toolBar.editMode
            symbol: "plus"
            text: qsTr("添加音效")
            Layout.preferredWidth: 45
            onClicked: toolBar.addClicked()
        }

        SymbolButton {
            objectName: "settingsButton"
            symbol: "gearshape"
            text: qsTr("设置")
            onClicked: toolBar.settingsClicked()
        }

        SymbolButton {
            objectName: "editModeSwitch"
            symbol: toolBar.editMode ? "checkmark" : "square.and.pencil"
            text: toolBar.editMode ? qsTr("完成编辑") : qsTr("编辑")
            onClicked: Board.store.toggleEditMode()
        }
    }
}

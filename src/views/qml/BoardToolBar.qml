import QtQuick
import QtQuick.Layouts
import Vornelle

// The window's toolbar: the sidebar toggle, the title with the slogan under
// it, and on the right the search field, the stop button, "plus" (edit mode
// only), the settings and the edit-mode switch.
Rectangle {
    id: toolBar

    property string title
    property string subtitle
    readonly property bool editMode: Board.state.isEditMode
    // What the search field holds.
    readonly property alias searchText: searchField.text
    readonly property alias searchField: searchField

    signal sidebarToggleClicked()
    signal addClicked()
    signal settingsClicked()
    // Enter in the search field.
    signal searchAccepted()

    // Ctrl+F: the search field takes the keys, its text selected.
    function focusSearch() {
        searchField.forceActiveFocus()
        searchField.selectAll()
    }

    function clearSearch() {
        searchField.clear()
    }

    implicitHeight: row.implicitHeight + 12
    // The desktop's toolbar look: a faint light-to-window gradient over a
    // darker line along the bottom edge.
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.lighter(sys.window, 1.04) }
        GradientStop { position: 1; color: sys.window }
    }

    SystemPalette {
        id: sys
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Qt.rgba(0, 0, 0, 0.235)
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 6
        anchors.bottomMargin: 6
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

            Text {
                objectName: "windowTitle"
                text: toolBar.title
                color: sys.windowText
                font.bold: true
                font.pointSize: Qt.application.font.pointSize > 0
                                ? Qt.application.font.pointSize + 2 : 12
            }
            Text {
                objectName: "windowSubtitle"
                text: toolBar.subtitle
                color: sys.windowText
                opacity: 0.6
            }
        }

        Item {
            Layout.fillWidth: true
        }

        SearchField {
            id: searchField
            objectName: "searchField"
            Layout.preferredWidth: 200
            placeholderText: qsTr("搜索音效")
            leftPadding: searchIcon.x + searchIcon.width + 6
            Accessible.searchEdit: true

            // Esc empties the field and gives the keys back to the board.
            Keys.onEscapePressed: {
                clear()
                focus = false
            }
            Keys.onReturnPressed: toolBar.searchAccepted()
            Keys.onEnterPressed: toolBar.searchAccepted()

            SymbolImage {
                id: searchIcon
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                symbol: "magnifyingglass"
                size: 16
                color: sys.placeholderText
            }
        }

        SymbolButton {
            objectName: "stopButton"
            symbol: "stop.fill"
            text: qsTr("停止")
            enabled: Board.player.anyPlaying
            onClicked: Board.player.stop()
        }

        // Holds every sound where it is, and lets it go on (also by the
        // global hotkey).
        SymbolButton {
            objectName: "pauseButton"
            symbol: Board.player.paused ? "play" : "pause"
            text: Board.player.paused ? qsTr("继续") : qsTr("暂停")
            enabled: Board.player.anyPlaying
            onClicked: Board.player.togglePause()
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
            onClicked: Board.state.toggleEditMode()
        }
    }
}

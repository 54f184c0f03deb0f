import QtQuick
import QtQuick.Layouts
import Vornelle

// The window's toolbar: the sidebar toggle, the title with the slogan under
// it, and on the right the search field, the stop button, "plus" (edit mode
// only), the edit-mode switch and the settings. Where the window is too
// narrow for them all, the slogan and then the title give way first, then
// the settings, the edit-mode switch and "plus" move, in that order, into
// the menu of a "more" button at the right end.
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

    // The actions that may move into the overflow menu, the one to keep on
    // the toolbar longest first; those of them wanted now (plus only in edit
    // mode), and how many of those fit.
    readonly property var movableActions: [addButton, editModeButton, pauseButton, settingsButton]
    readonly property var wantedActions: movableActions.filter(action => action.wanted)
    // (Before the window gives it a width, nothing has moved.)
    readonly property int actionsShown: row.width <= 0 ? wantedActions.length
        : ToolBarLayout.actionsShown(row.width - fixedWidth,
                                     wantedActions.map(action => action.implicitWidth),
                                     overflowButton.implicitWidth, row.spacing)
    readonly property var overflowActions: wantedActions.slice(actionsShown)
    // What never moves: the toggle, the title at its smallest, the search
    // field at its smallest and the stop button, each with its gap.
    readonly property real fixedWidth: sidebarToggle.implicitWidth + row.spacing
        + titleColumn.Layout.leftMargin + titleColumn.Layout.minimumWidth + row.spacing
        + searchField.Layout.minimumWidth + row.spacing + stopButton.implicitWidth + row.spacing

    implicitHeight: row.implicitHeight + 12
    // The desktop's toolbar look: a faint light-to-window gradient over a
    // darker line along the bottom edge.
    gradient: Gradient {
        GradientStop { position: 0; color: Qt.lighter(Board.theme.window, 1.04) }
        GradientStop { position: 1; color: Board.theme.window }
    }

    Accessible.role: Accessible.ToolBar
    Accessible.name: qsTr("工具栏")

    SystemPalette {
        id: sys
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Board.theme.separator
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
            id: sidebarToggle
            objectName: "sidebarToggle"
            symbol: "sidebar.left"
            text: qsTr("显示或隐藏侧边栏")
            onClicked: toolBar.sidebarToggleClicked()
        }

        ColumnLayout {
            id: titleColumn
            Layout.leftMargin: 8
            Layout.fillWidth: true
            // The title keeps its first characters however narrow.
            Layout.minimumWidth: Math.min(titleText.implicitWidth, 96)
            spacing: 0

            Text {
                id: titleText
                objectName: "windowTitle"
                Layout.fillWidth: true
                text: toolBar.title
                color: Board.theme.windowText
                elide: Text.ElideRight
                font.bold: true
                font.pointSize: Qt.application.font.pointSize > 0
                                ? Qt.application.font.pointSize + 2 : 12
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                objectName: "windowSubtitle"
                Layout.fillWidth: true
                text: toolBar.subtitle
                color: Board.theme.windowText
                elide: Text.ElideRight
                opacity: 0.6
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        SearchField {
            id: searchField
            objectName: "searchField"
            Layout.preferredWidth: 200
            Layout.minimumWidth: 140
            Layout.fillWidth: true
            Layout.maximumWidth: 200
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
            id: stopButton
            objectName: "stopButton"
            symbol: "stop.fill"
            text: qsTr("停止")
            enabled: Board.player.anyPlaying
            onClicked: Board.player.stop()
        }

        // Holds every sound where it is, and lets it go on (also by the
        // global hotkey).
        SymbolButton {
            id: pauseButton
            objectName: "pauseButton"
            readonly property bool wanted: true
            visible: toolBar.actionsShown > toolBar.wantedActions.indexOf(pauseButton)
            symbol: Board.player.paused ? "play" : "pause"
            text: Board.player.paused ? qsTr("继续") : qsTr("暂停")
            enabled: Board.player.anyPlaying
            onClicked: Board.player.togglePause()
        }

        SymbolButton {
            id: addButton
            objectName: "addItem"
            readonly property bool wanted: toolBar.editMode
            visible: wanted && toolBar.actionsShown > toolBar.wantedActions.indexOf(addButton)
            symbol: "plus"
            text: qsTr("添加音效")
            implicitWidth: 45
            onClicked: toolBar.addClicked()
        }

        SymbolButton {
            id: settingsButton
            objectName: "settingsButton"
            readonly property bool wanted: true
            visible: toolBar.actionsShown > toolBar.wantedActions.indexOf(settingsButton)
            symbol: "gearshape"
            text: qsTr("设置")
            onClicked: toolBar.settingsClicked()
        }

        SymbolButton {
            id: editModeButton
            objectName: "editModeSwitch"
            readonly property bool wanted: true
            visible: toolBar.actionsShown > toolBar.wantedActions.indexOf(editModeButton)
            symbol: toolBar.editMode ? "checkmark" : "square.and.pencil"
            text: toolBar.editMode ? qsTr("完成编辑") : qsTr("编辑")
            onClicked: Board.state.toggleEditMode()
        }

        // The actions that did not fit.
        SymbolButton {
            id: overflowButton
            objectName: "overflowButton"
            visible: toolBar.overflowActions.length > 0
            symbol: "ellipsis"
            text: qsTr("更多操作")
            // Opened from the keyboard, the menu gives the keyboard back
            // here when it closes.
            property bool returnFocus: false
            onClicked: {
                returnFocus = activeFocus
                if (!overflowLoader.active)
                    overflowLoader.active = true
                else
                    overflowLoader.item.open()
            }
        }
    }

    // A menu entry runs its button's action after the menu has closed: the
    // action may change what the menu holds (the edit-mode switch does).
    function runFromMenu(action) {
        Qt.callLater(() => action.clicked())
    }

    // Built again in a new look, as Qt's controls keep the palette they
    // were built in.
    Connections {
        target: Board.theme
        function onChanged() {
            if (overflowLoader.item && !overflowLoader.item.visible)
                overflowLoader.active = false
        }
    }

    Connections {
        target: overflowLoader.item
        function onChosen(action) {
            toolBar.runFromMenu(action)
        }
        function onClosed() {
            const focused = toolBar.Window.activeFocusItem
            if (!overflowButton.returnFocus
                || (focused !== null && focused !== toolBar.Window.contentItem))
                return
            overflowButton.returnFocus = false
            if (overflowButton.visible)
                overflowButton.forceActiveFocus()
            else
                searchField.forceActiveFocus()
        }
    }

    Loader {
        id: overflowLoader
        active: false
        source: "ToolBarOverflowMenu.qml"
        onLoaded: item.open()
        // Under the "more" button, its right edge on the button's.
        x: overflowButton.x + row.x + overflowButton.width - (item ? item.width : 0)
        y: toolBar.height
        Binding {
            target: overflowLoader.item
            property: "actions"
            value: toolBar.overflowActions
            when: overflowLoader.item !== null
        }
        Binding {
            target: overflowLoader.item
            property: "objectName"
            value: "overflowMenu"
            when: overflowLoader.item !== null
        }
    }
    readonly property alias overflowMenu: overflowLoader.item
}

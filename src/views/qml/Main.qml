import QtQuick
import QtQuick.Layouts
import Vornelle

// One board window. Every window shows the same library and player (Board), so
// edit mode and playback are shared; Ctrl+N opens another.
Window {
    id: window
    // How the session bus's NewWindow counts the board's windows.
    objectName: "boardWindow"

    readonly property alias noticeOverlay: noticeOverlay
    readonly property alias page: page
    readonly property alias sidebar: sidebar
    readonly property alias toolBar: toolBar
    readonly property alias header: toolBar
    // Windows opened from this one, kept so that they stay alive.
    property var openedWindows: []

    function openNewWindow() {
        const component = Qt.createComponent("Main.qml")
        const other = component.createObject(null, { x: window.x + 32, y: window.y + 32 })
        if (other)
            openedWindows.push(other)
        else
            console.warn(component.errorString())
    }

    title: qsTr("Quedra音效大全")
    // 1000 × 680 where the screen has room, else as much of it as there is
    // (a small or scaled screen: 1920 × 1080 at twice the scale is 960 × 540).
    property size screenRoom: Qt.size(Screen.desktopAvailableWidth > 0 ? Screen.desktopAvailableWidth : 1000,
                                               Screen.desktopAvailableHeight > 0 ? Screen.desktopAvailableHeight : 680)
    width: Math.min(1000, screenRoom.width)
    height: Math.min(680, screenRoom.height)
    // The smallest page (sidebar and grid) is 600 × 500; the toolbar comes
    // on top of that. Never more than the screen holds.
    readonly property size minimumPageSize: Qt.size(600, 500)
    minimumWidth: Math.min(minimumPageSize.width, screenRoom.width)
    minimumHeight: Math.min(minimumPageSize.height + toolBar.implicitHeight, screenRoom.height)
    visible: true
    color: Board.theme.window
    // Qt's controls (the settings, the editor, the menus) are drawn in the
    // window's palette: the board's light or dark one.
    palette {
        window: Board.theme.window
        windowText: Board.theme.windowText
        base: Board.theme.base
        alternateBase: Board.theme.alternateBase
        text: Board.theme.text
        button: Board.theme.button
        buttonText: Board.theme.buttonText
        brightText: Board.theme.brightText
        highlight: Board.theme.highlight
        highlightedText: Board.theme.highlightedText
        light: Board.theme.light
        midlight: Board.theme.midlight
        mid: Board.theme.mid
        dark: Board.theme.dark
        shadow: Board.theme.shadow
        placeholderText: Board.theme.placeholderText
        toolTipBase: Board.theme.toolTipBase
        toolTipText: Board.theme.toolTipText
        link: Board.theme.link
        linkVisited: Board.theme.linkVisited
        disabled.text: Board.theme.disabledText
        disabled.buttonText: Board.theme.disabledButtonText
        disabled.windowText: Board.theme.disabledWindowText
    }

    BoardToolBar {
        id: toolBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: implicitHeight
        title: window.title
        subtitle: qsTr("一键即响，好声音随手可得")
        onSidebarToggleClicked: sidebar.visible = !sidebar.visible
        onAddClicked: page.openAddSheet()
        onSettingsClicked: {
            if (settingsLoader.item)
                settingsLoader.item.open()
            else
                settingsLoader.active = true
        }
        onSearchAccepted: page.playFirstMatch()
    }

    // Everything under the toolbar.
    RowLayout {
        objectName: "pageArea"
        anchors.fill: parent
        anchors.topMargin: toolBar.height
        anchors.bottomMargin: soundProblemLine.visible ? soundProblemLine.height : 0
        spacing: 0

        Sidebar {
            id: sidebar
            Layout.fillHeight: true
            Layout.preferredWidth: 200
            searching: page.searching
            // A category chosen while searching ends the search.
            onActivated: index => {
                toolBar.clearSearch()
                page.typeIndex = index
            }
        }

        Rectangle {
            visible: sidebar.visible
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Board.theme.separator
        }

        MusicView {
            id: page
            Layout.fillWidth: true
            Layout.fillHeight: true
            typeIndex: 0
            searchText: toolBar.searchText
            Layout.bottomMargin: noticeOverlay.occupiedHeight
        }
    }

    // A library that could not be read (locked by another program, broken)
    // is said so, never shown as an empty board.
    Text {
        objectName: "libraryError"
        visible: Board.store.loadError !== ""
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, implicitWidth)
        text: Board.store.loadError
        color: Board.theme.windowText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.pointSize: Qt.application.font.pointSize > 0 ? Qt.application.font.pointSize + 2 : 12
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    // Built on first use, from its file: neither the sheet nor the controls
    // it is made of are read before it is asked for.
    Loader {
        id: settingsLoader
        active: false
        source: "SettingsSheet.qml"
        onLoaded: item.open()
    }

    // Qt's controls keep the palette they were built in (Qt 6.4): on a change
    // of look the settings sheet is built again, open if it was open.
    Connections {
        target: Board.theme
        function onChanged() {
            Qt.callLater(window.rebuildSettingsSheet)
        }
    }
    function rebuildSettingsSheet() {
        if (!settingsLoader.item)
            return
        const wasOpen = settingsLoader.item.visible
        settingsLoader.active = false
        if (wasOpen)
            settingsLoader.active = true
    }

    // Along the bottom of the page, beside the sidebar; the page gives up
    // the room it takes (see the page's bottom margin).
    NoticeOverlay {
        id: noticeOverlay
        anchors.fill: parent
        anchors.bottomMargin: soundProblemLine.visible ? soundProblemLine.height : 0
        leftInset: sidebar.visible ? page.x : 0
        z: 100
    }

    // While sounds play unheard, along the foot of the window, under the
    // page and its notices rather than over them.
    SoundProblemLine {
        id: soundProblemLine
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
    }

    // What the board says from C++ (an output device gone, refused).
    Connections {
        target: Board
        function onNotice(text) {
            noticeOverlay.showError(text)
        }
    }

    Component.onCompleted: {
        if (Board.store.loadError !== "")
            noticeOverlay.showError(Board.store.loadError)
    }

    Shortcut {
        sequences: [StandardKey.New]
        context: Qt.WindowShortcut
        onActivated: window.openNewWindow()
    }

    // Ends the board, also when it would stay in the tray on closing.
    // (Written out: not every platform theme binds the standard keys.)
    Shortcut {
        objectName: "quitShortcut"
        sequences: ["Ctrl+Q"]
        context: Qt.WindowShortcut
        onActivated: Qt.quit()
    }

    // Closes this window, as its title bar's close button does.
    Shortcut {
        objectName: "closeShortcut"
        sequences: ["Ctrl+W"]
        context: Qt.WindowShortcut
        onActivated: window.close()
    }

    Shortcut {
        sequences: [StandardKey.Find]
        context: Qt.WindowShortcut
        onActivated: toolBar.focusSearch()
    }

    // The toolbar's settings, edit-mode and add actions from the keyboard.
    Shortcut {
        objectName: "settingsShortcut"
        sequences: ["Ctrl+,"]
        context: Qt.WindowShortcut
        onActivated: toolBar.settingsClicked()
    }

    Shortcut {
        objectName: "editModeShortcut"
        sequences: ["Ctrl+E"]
        context: Qt.WindowShortcut
        onActivated: Board.state.toggleEditMode()
    }

    Shortcut {
        objectName: "addShortcut"
        sequences: ["Ctrl+Shift+N"]
        context: Qt.WindowShortcut
        enabled: toolBar.editMode
        onActivated: toolBar.addClicked()
    }
}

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
    width: 1000
    height: 680
    // The smallest page (sidebar and grid) is 600 × 500; the toolbar comes
    // on top of that.
    readonly property size minimumPageSize: Qt.size(600, 500)
    minimumWidth: minimumPageSize.width
    minimumHeight: minimumPageSize.height + toolBar.implicitHeight
    visible: true
    color: sys.window

    SystemPalette {
        id: sys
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
            color: Qt.rgba(0, 0, 0, 0.12)
        }

        MusicView {
            id: page
            Layout.fillWidth: true
            Layout.fillHeight: true
            typeIndex: 0
            searchText: toolBar.searchText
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
        color: sys.windowText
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

    SoundProblemLine {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: implicitHeight
        z: 50
    }

    NoticeOverlay {
        id: noticeOverlay
        anchors.fill: parent
        z: 100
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
    Shortcut {
        sequences: [StandardKey.Quit]
        context: Qt.WindowShortcut
        onActivated: Qt.quit()
    }

    Shortcut {
        sequences: [StandardKey.Find]
        context: Qt.WindowShortcut
        onActivated: toolBar.focusSearch()
    }
}

import QtQuick
import Vornelle

// One category page: the category's sounds as a grid of tiles that scrolls
// vertically and builds tiles only as they come into view. While the search
// field holds text, the grid shows the matching sounds of every category. In edit mode the
// columns are wider, since each tile then carries its action icons; the page
// runs those actions and shows what they report: a notice, the delete
// confirmation or the editor sheet.
Item {
    id: page

    // 0 is the favourites page; 1 to 16 are the sound categories.
    property int typeIndex: 0
    // The search field's text.
    property string searchText: ""
    // Whether the grid shows search results instead of the category.
    readonly property bool searching: searchModel.active
    readonly property string typeName: Board.categoryNames[typeIndex] ?? ""
    // Whether the editor sheet is shown.
    property bool isEditingMusic: false
    // The sound the sheet edits; empty while it adds a new one.
    property string editingMusicId: ""
    // Where the actions' notices appear: the window's overlay.
    property var noticeOverlay: Window.window ? Window.window.noticeOverlay ?? null : null

    readonly property bool editMode: Board.state.isEditMode
    readonly property int columns: GridLayoutMath.columnCount(width, editMode)
    readonly property MusicPageModel model: pageModel
    readonly property MusicSearchModel searchResults: searchModel
    readonly property alias grid: grid
    property bool firstFrameShown: false
    // The delete confirmation, once it has been asked for.
    readonly property var deleteConfirmation: deleteConfirmationLoader.item

    // An edit-mode icon was clicked on a tile; action is a TileAction value.
    signal tileActionRequested(int action, string musicId)

    function openAddSheet() {
        editingMusicId = ""
        isEditingMusic = true
    }

    function openEditSheet(musicId) {
        editingMusicId = musicId
        isEditingMusic = true
    }

    // Enter in the search field: the first match plays, as a click on it would.
    function playFirstMatch() {
        Board.player.playMusic(searchModel.musicIdAt(0))
    }

    function runTileAction(action, musicId) {
        showOutcome(Board.tileActions.run(action, musicId), musicId)
    }

    // Shows what an action reported, as it is.
    function showOutcome(outcome, musicId) {
        switch (outcome.kind) {
        case ActionOutcome.SuccessNotice:
            if (noticeOverlay)
                noticeOverlay.showSuccess(outcome.text)
            break
        case ActionOutcome.ErrorNotice:
            if (noticeOverlay)
                noticeOverlay.showError(outcome.text)
            break
        case ActionOutcome.ConfirmDelete:
            deleteConfirmationLoader.active = true
            deleteConfirmation.ask(musicId, outcome.title, outcome.text)
            break
        case ActionOutcome.OpenEditor:
            openEditSheet(musicId)
            break
        }
    }

    onTypeIndexChanged: isEditingMusic = false
    onTileActionRequested: (action, musicId) => runTileAction(action, musicId)

    readonly property MusicPageModel pageModel: Board.newPageModel(page)
    readonly property MusicSearchModel searchModel: Board.newSearchModel(page)
    // Sound files dropped from a file manager join this page's category.
    readonly property SoundImport soundImport: Board.newSoundImport(page)
    readonly property alias dropArea: dropArea
    Binding {
        target: page.pageModel
        property: "typeIndex"
        value: page.typeIndex
    }
    Binding {
        target: page.searchModel
        property: "text"
        value: page.searchText
    }

    GridView {
        id: grid
        objectName: "musicGrid"
        anchors.fill: parent
        // The padding sits inside the scrolled area; the last column's and
        // row's trailing gap is taken off the right and bottom padding.
        leftMargin: GridLayoutMath.padding
        topMargin: GridLayoutMath.padding
        rightMargin: GridLayoutMath.padding - GridLayoutMath.spacing
        bottomMargin: GridLayoutMath.padding - GridLayoutMath.spacing
        cellWidth: GridLayoutMath.columnWidth(page.width, page.editMode) + GridLayoutMath.spacing
        cellHeight: GridLayoutMath.tileHeight + GridLayoutMath.spacing
        model: page.searching ? searchModel : pageModel
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        keyNavigationEnabled: false
        reuseItems: true
        // The first frame builds only the tiles on screen; the rows just
        // out of sight follow right after it, ready for scrolling.
        cacheBuffer: page.firstFrameShown ? 320 : 0
        Accessible.role: Accessible.List
        Accessible.name: page.searching ? qsTr("搜索音效") : page.typeName

        delegate: MusicItem {
            required property int index
            required property int type
            width: grid.cellWidth - GridLayoutMath.spacing
            height: GridLayoutMath.tileHeight
            // Search results come from every category: each says which, and
            // the one Enter plays is marked.
            // (0 is the favourites entry, not a category.)
            categoryLabel: page.searching && type > 0 ? (Board.categoryNames[type] ?? "") : ""
            isFirstMatch: page.searching && index === 0
            onClicked: Board.tileActions.click(musicId)
            onClickedOnTop: Board.tileActions.clickOnTop(musicId)
            onActionRequested: action => page.tileActionRequested(action, musicId)
        }
    }

    ScrollHandle {
        flickable: grid
    }

    // A search that finds nothing says so, once every title can be matched.
    Text {
        objectName: "noMatches"
        anchors.centerIn: parent
        visible: page.searching && searchModel.count === 0 && Board.searchIndex.isComplete
        text: qsTr("没有找到音效")
        color: sys.windowText
        opacity: 0.6
        font.pointSize: Qt.application.font.pointSize > 0 ? Qt.application.font.pointSize + 2 : 12
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    SystemPalette {
        id: sys
    }

    DropArea {
        id: dropArea
        objectName: "soundDropArea"
        anchors.fill: parent
        onEntered: drag => drag.accepted = drag.hasUrls
        onDropped: drop => {
            page.soundImport.drop(drop.urls, page.typeIndex)
            drop.accept(Qt.CopyAction)
        }
    }

    // Where the files will go, while they are dragged over the page.
    Rectangle {
        objectName: "dropHighlight"
        anchors.fill: parent
        anchors.margins: 4
        visible: dropArea.containsDrag
        color: "transparent"
        radius: 10
        border.width: 3
        border.color: "#0A84FF"
    }

    // A large drop takes a moment to check.
    BusySpinner {
        objectName: "dropBusy"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        running: page.soundImport.busy
        Accessible.name: qsTr("正在检查拖入的文件")
    }

    Connections {
        target: page.Window.window
        enabled: !page.firstFrameShown
        function onFrameSwapped() {
            page.firstFrameShown = true
        }
    }

    Connections {
        target: page.soundImport
        function onFinished(notices) {
            if (page.noticeOverlay)
                page.noticeOverlay.showInTurn(notices)
        }
    }

    // One editor per window, built only while the sheet is open. Adding
    // always starts a new sound (category 1, whatever page it was opened
    // from); editing starts from the store's record.
    Loader {
        id: editorSheet
        objectName: "editorSheet"
        active: page.isEditingMusic
        source: "MusicEdit.qml"
        onLoaded: {
            const opened = page.editingMusicId === "" ? item.openAdd()
                                                      : item.openEdit(page.editingMusicId)
            // The sound went away before the sheet came up: nothing to edit.
            if (!opened)
                Qt.callLater(() => page.isEditingMusic = false)
        }
    }

    Connections {
        target: editorSheet.item
        ignoreUnknownSignals: true
        function onClosed() {
            page.isEditingMusic = false
        }
        function onGone(notice) {
            if (page.noticeOverlay)
                page.noticeOverlay.showError(notice)
        }
    }

    // Asked before a sound of the user's own is deleted. Built on first use,
    // from its file, so that opening the window pays neither for it nor for
    // the controls it is made of.
    Loader {
        id: deleteConfirmationLoader
        active: false
        source: "DeleteConfirmation.qml"
    }

    Connections {
        target: deleteConfirmationLoader.item
        function onConfirmed(musicId) {
            page.showOutcome(Board.tileActions.confirmDelete(musicId), musicId)
        }
    }
}

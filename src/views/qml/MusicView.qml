import QtQuick
import QtQuick.Controls
import Vornelle

// One category page: the category's sounds as a grid of tiles that scrolls
// vertically and builds tiles only as they come into view. In edit mode the
// columns are wider, since each tile then carries its action icons.
Item {
    id: page

    // 0 is the favourites page; 1 to 16 are the sound categories.
    property int typeIndex: 0
    readonly property string typeName: Board.categoryNames[typeIndex] ?? ""
    // Whether the add-sound sheet is shown.
    property bool isEditingMusic: false

    readonly property bool editMode: Board.store.isEditMode
    readonly property int columns: GridLayoutMath.columnCount(width, editMode)
    readonly property alias model: pageModel
    readonly property alias grid: grid

    // An edit-mode icon other than play/pause was clicked on a tile.
    signal tileActionRequested(string name, string musicId)

    function openAddSheet() {
        isEditingMusic = true
    }

    onTypeIndexChanged: isEditingMusic = false

    MusicPageModel {
        id: pageModel
        store: Board.store
        typeIndex: page.typeIndex
    }

    TilePlayback {
        id: playback
        store: Board.store
        player: Board.player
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
        model: pageModel
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        keyNavigationEnabled: false
        reuseItems: true
        Accessible.role: Accessible.List
        Accessible.name: page.typeName

        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        delegate: MusicItem {
            width: grid.cellWidth - GridLayoutMath.spacing
            height: GridLayoutMath.tileHeight
            onClicked: playback.click(musicId)
            onActionRequested: name => {
                if (name === "play")
                    playback.togglePlayback(musicId)
                else
                    page.tileActionRequested(name, musicId)
            }
        }
    }

    // The editor is built only while the sheet is open, and always starts a
    // new sound (category 1, whatever page it was opened from).
    Loader {
        id: addSheet
        objectName: "addSheet"
        active: page.isEditingMusic
        source: "MusicEdit.qml"
        onLoaded: item.openAdd()
    }

    Connections {
        target: addSheet.item
        ignoreUnknownSignals: true
        function onClosed() {
            page.isEditingMusic = false
        }
    }
}

import QtQuick
import Vornelle

// One sound tile: the hotkey in the top left corner and the title in the
// middle, in the record's colours (swapped while it plays). In edit mode the
// title moves left behind a play/pause icon and five action icons line up on
// the right. The tile only reports clicks; the page decides what they do.
Item {
    id: tile

    required property string musicId
    required property string title
    required property string hotkey
    required property string backcolor
    required property string forecolor
    required property bool isPlaying
    required property int favorite
    required property int user
    // Why the sound's file cannot be played; empty while nothing is wrong.
    required property string fileProblem

    // The sound's category, shown under the title (search results); empty: none.
    property string categoryLabel: ""
    // Whether Enter in the search field plays this sound.
    property bool isFirstMatch: false

    property bool editMode: Board.state.isEditMode
    // The grid keeps a tile item after its sound left the page (deleted, or
    // scrolled away and pooled for reuse), still holding the old sound's
    // texts: it is neither shown nor offered to assistive tools until it
    // shows a sound again.
    property bool gone: false

    readonly property color fillColor: TileLook.fillColor(backcolor, forecolor, isPlaying)
    readonly property color inkColor: TileLook.inkColor(backcolor, forecolor, isPlaying)
    readonly property color hotkeyColor: TileLook.hotkeyColor(backcolor, forecolor, isPlaying)
    // A stored hotkey no key can press (an old or hand-edited library).
    readonly property bool hotkeyIsPlayable: hotkey.length === 0 || TileLook.isHotkeyPlayable(hotkey)
    // Trailing gap after each action icon but the last.
    readonly property real horzPadding: 10

    // A click on the tile itself (not on one of its icons).
    signal clicked()
    // The same with Ctrl held: the sound goes on top of what plays.
    signal clickedOnTop()
    // An icon of the edit-mode row was clicked; action is a TileAction value.
    signal actionRequested(int action)

    implicitWidth: 150
    implicitHeight: 80

    visible: !gone
    GridView.onRemove: gone = true
    GridView.onPooled: gone = true
    GridView.onReused: gone = false
    GridView.onAdd: gone = false

    Accessible.ignored: gone
    Accessible.role: Accessible.Button
    Accessible.name: (hotkey.length === 0 ? title
                      : hotkeyIsPlayable ? title + " (" + hotkey + ")"
                      : title + " (" + qsTr("%1，无效快捷键").arg(hotkey) + ")")
                     + (fileProblem.length === 0 ? "" : " (" + qsTr("无法播放: %1").arg(fileProblem) + ")")
                     + (categoryLabel.length === 0 ? "" : ", " + categoryLabel)
                     + (isFirstMatch ? " (" + qsTr("回车播放") + ")" : "")
    Accessible.onPressAction: tile.clicked()

    Rectangle {
        id: fill
        objectName: "tileFill"
        anchors.fill: parent
        radius: 10
        color: tile.fillColor
        border.width: 1
        border.color: Qt.rgba(0, 0, 0, 0.06)
    }

    MouseArea {
        id: tileArea
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        hoverEnabled: !tile.editMode
        cursorShape: tile.editMode ? Qt.ArrowCursor : Qt.PointingHandCursor
        onClicked: mouse => (mouse.modifiers & Qt.ControlModifier) ? tile.clickedOnTop()
                                                                   : tile.clicked()
    }

    // How far the newest sound is, on its tile only: a bar along the bottom
    // edge and the time left. Loaded only there, so the other tiles do not
    // follow the position at all.
    Loader {
        anchors.fill: parent
        active: tile.isPlaying && !tile.gone && Board.player.currentId === tile.musicId
                && Board.player.duration > 0
        sourceComponent: Item {
            Rectangle {
                objectName: "progressBar"
                x: fill.radius / 2
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 3
                height: 3
                radius: 1.5
                width: (parent.width - fill.radius)
                       * Math.min(1, Board.player.current / Board.player.duration)
                color: tile.inkColor
            }
            SymbolImage {
                objectName: "pausedMark"
                visible: Board.player.paused
                anchors.right: timeLeft.left
                anchors.verticalCenter: timeLeft.verticalCenter
                anchors.rightMargin: 2
                symbol: "pause"
                size: 12
                color: tile.inkColor
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("暂停")
            }
            Text {
                id: timeLeft
                objectName: "timeLeft"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: 8
                anchors.bottomMargin: 8
                text: Board.player.remainingTime
                color: tile.inkColor
                font.pixelSize: 11
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    // The search result Enter plays: a ring inside the tile's edge.
    Rectangle {
        objectName: "firstMatchMark"
        anchors.fill: parent
        visible: tile.isFirstMatch
        radius: fill.radius
        color: "transparent"
        border.width: 3
        border.color: tile.inkColor
    }

    // Feedback under the pointer: a touch of the ink colour over the fill,
    // a little more while pressed.
    Rectangle {
        anchors.fill: parent
        radius: fill.radius
        color: tile.inkColor
        opacity: tile.editMode ? 0 : tileArea.pressed ? 0.14 : tileArea.containsMouse ? 0.06 : 0
        Behavior on opacity { NumberAnimation { duration: 90 } }
    }

    Row {
        x: 8
        y: 8
        spacing: 2

        Text {
            id: hotkeyLabel
            objectName: "hotkey"
            text: tile.hotkey
            color: tile.hotkeyColor
        }

        // Built only for a hotkey no key presses.
        Loader {
            active: !tile.hotkeyIsPlayable
            sourceComponent: SymbolImage {
                objectName: "hotkeyWarning"
                symbol: "exclamationmark.triangle"
                size: hotkeyLabel.height
                color: tile.hotkeyColor
            }
        }
    }

    // The sound's file is missing or does not play: a mark in the top right
    // corner, the reason under the pointer. Built only then.
    Loader {
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 6
        active: tile.fileProblem.length > 0
        sourceComponent: SymbolImage {
            id: fileProblemMark
            objectName: "fileProblemMark"
            symbol: "exclamationmark.triangle"
            size: 16
            color: "#D70015"
            Accessible.ignored: false
            Accessible.role: Accessible.StaticText
            Accessible.name: tile.fileProblem

            HoverHandler {
                id: problemHover
            }

            HoverTip {
                objectName: "fileProblemTip"
                text: tile.fileProblem
                hovered: problemHover.hovered
                delay: 300
            }
        }
    }

    // Edit mode: the play/pause icon on the left, the five actions on the
    // right, the title between them. Outside edit mode none of it is built
    // and the title has the whole width.
    Loader {
        id: playIcon
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        active: tile.editMode
        sourceComponent: ActionIcon {
            objectName: TileLook.actionObjectName(action)
            action: TileAction.Play
            favorite: tile.favorite
            isPlaying: tile.isPlaying
            color: tile.inkColor
            onActivated: tile.actionRequested(action)
        }
    }

    Loader {
        id: trailingIcons
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        active: tile.editMode
        sourceComponent: Row {
            spacing: tile.horzPadding

            Repeater {
                model: TileLook.trailingActions
                delegate: ActionIcon {
                    required property int modelData
                    objectName: TileLook.actionObjectName(modelData)
                    action: modelData
                    favorite: tile.favorite
                    isPlaying: tile.isPlaying
                    color: tile.inkColor
                    opacity: TileLook.actionOpacity(modelData, tile.user)
                    onActivated: tile.actionRequested(action)
                }
            }
        }
    }

    Text {
        id: titleLabel
        objectName: "title"
        anchors.left: tile.editMode ? playIcon.right : parent.left
        anchors.leftMargin: tile.editMode ? tile.horzPadding : 12
        anchors.right: tile.editMode ? trailingIcons.left : parent.right
        anchors.rightMargin: tile.editMode ? tile.horzPadding : 12
        anchors.verticalCenter: parent.verticalCenter
        text: tile.title
        color: tile.inkColor
        horizontalAlignment: tile.editMode ? Text.AlignLeft : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    // Built only where the tile names its category (search results).
    Loader {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: 8
        anchors.bottomMargin: 6
        // Clear of the time left, in the bottom right corner while it plays.
        width: parent.width - 64
        active: tile.categoryLabel.length > 0
        sourceComponent: Text {
            objectName: "categoryLabel"
            text: tile.categoryLabel
            color: tile.inkColor
            opacity: 0.75
            font.pixelSize: 11
            elide: Text.ElideRight
        }
    }

    // An icon of the edit-mode row: a glyph that takes a click. Tiles come and
    // go by the dozen while scrolling and switching modes, so it is kept far
    // lighter than a button; it never takes focus.
    component ActionIcon: SymbolImage {
        id: icon

        property int action // a TileAction value
        property int favorite
        property bool isPlaying

        signal activated()

        symbol: TileLook.actionSymbol(action, favorite, isPlaying)
        Accessible.ignored: false
        Accessible.role: Accessible.Button
        Accessible.name: TileLook.actionCaption(action, favorite, isPlaying)
        Accessible.onPressAction: icon.activated()

        MouseArea {
            anchors.fill: parent
            onClicked: icon.activated()
        }
    }
}

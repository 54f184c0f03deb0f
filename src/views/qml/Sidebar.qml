import QtQuick
import Vornelle

// The category list: the favourites entry and the sixteen sound categories,
// each a link that shows its page. The row of the page on show is highlighted;
// while the board shows search results no row is.
Rectangle {
    id: sidebar

    // The category whose page is shown; the favourites page before any click.
    property int currentIndex: 0
    // The board shows search results instead of a page.
    property bool searching: false
    readonly property alias count: list.count

    signal activated(int index)

    implicitWidth: 200
    color: Qt.tint(sys.window, Qt.rgba(sys.text.r, sys.text.g, sys.text.b, 0.03))

    SystemPalette {
        id: sys
        colorGroup: SystemPalette.Active
    }

    ListView {
        id: list
        objectName: "categoryList"
        anchors.fill: parent
        anchors.margins: 8
        anchors.topMargin: 10
        model: Board.categoryNames
        spacing: 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Tab comes to the list once, on the page shown; Up and Down show
        // the entry above or below, Enter shows the one the keyboard is on.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        currentIndex: sidebar.currentIndex
        Connections {
            target: sidebar
            // Set here, since the arrows' own changes end the binding.
            function onCurrentIndexChanged() {
                list.currentIndex = sidebar.currentIndex
            }
        }
        onCurrentIndexChanged: {
            if (activeFocus && currentIndex >= 0 && currentIndex !== sidebar.currentIndex) {
                sidebar.currentIndex = currentIndex
                sidebar.activated(currentIndex)
            }
        }
        Accessible.role: Accessible.List
        Accessible.name: qsTr("分类")

        // Light rows drawn here; a click never leaves the keyboard on a row,
        // so the hotkeys and Space keep working after it.
        delegate: Rectangle {
            id: row

            required property int index
            required property string modelData

            readonly property string text: modelData
            readonly property bool current: index === sidebar.currentIndex && !sidebar.searching
            readonly property bool highlighted: current
            readonly property alias hovered: rowArea.containsMouse

            signal clicked()

            width: ListView.view.width
            height: 32
            radius: 6
            color: row.current ? sys.highlight
                 : row.hovered ? Qt.rgba(sys.text.r, sys.text.g, sys.text.b, 0.07)
                 : "transparent"

            Accessible.role: Accessible.ListItem
            Accessible.name: modelData
            Accessible.selected: current
            Accessible.onPressAction: row.clicked()
            Keys.onReturnPressed: row.clicked()
            Keys.onEnterPressed: row.clicked()

            // Where the keyboard is: a ring just inside the row (the list
            // clips at its edges), light on the highlighted row.
            Rectangle {
                objectName: "focusRing"
                anchors.fill: parent
                anchors.margins: 2
                visible: row.activeFocus
                radius: parent.radius - 2
                color: "transparent"
                border.width: 2
                border.color: row.current ? Board.theme.highlightedText : Board.theme.focusRing
            }

            Row {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 10

                SymbolImage {
                    objectName: "categoryIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    symbol: Icons.categorySymbol(row.index)
                    color: row.current ? sys.highlightedText : sys.highlight
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData
                    color: row.current ? sys.highlightedText : sys.text
                    elide: Text.ElideRight
                    width: parent.width - 28
                }
            }

            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
                onClicked: {
                    if (list.activeFocus)
                        list.focus = false
                    row.clicked()
                }
            }

            onClicked: {
                sidebar.currentIndex = index
                sidebar.activated(index)
            }
        }
    }

    ScrollHandle {
        flickable: list
    }
}

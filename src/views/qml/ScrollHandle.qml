import QtQuick

// The vertical scroll bar of a list or grid: a slim handle along the right
// edge that shows which part is on screen and can be dragged, or clicked
// beside to page. It shows only while there is more than fits.
Item {
    id: bar

    required property Flickable flickable

    // The whole scrolled height, the view's margins included, and how far
    // it scrolls.
    readonly property real contentSpan: flickable.contentHeight + flickable.topMargin
                                        + flickable.bottomMargin
    readonly property real scrollRange: Math.max(0, contentSpan - flickable.height)
    readonly property real topContentY: flickable.originY - flickable.topMargin
    // From 0 (the top) to 1 (the bottom), and the part on screen.
    readonly property real position: scrollRange > 0
        ? Math.max(0, Math.min(1, (flickable.contentY - topContentY) / scrollRange)) : 0
    readonly property real size: contentSpan > 0 ? Math.min(1, flickable.height / contentSpan) : 1
    readonly property real handleTravel: height - handle.height

    // Scrolls so that the handle's top is at y.
    function scrollHandleTo(y) {
        const fraction = handleTravel > 0 ? Math.max(0, Math.min(1, y / handleTravel)) : 0
        flickable.contentY = topContentY + fraction * scrollRange
    }

    anchors.top: flickable.top
    anchors.bottom: flickable.bottom
    anchors.right: flickable.right
    width: 12
    visible: scrollRange >= 1

    Accessible.role: Accessible.ScrollBar
    Accessible.name: qsTr("滚动条")

    SystemPalette {
        id: sys
    }

    Rectangle {
        id: handle
        objectName: "scrollHandle"
        anchors.right: parent.right
        anchors.rightMargin: 2
        width: area.containsMouse || area.pressed ? 8 : 5
        y: bar.position * bar.handleTravel
        height: Math.max(24, bar.size * bar.height)
        radius: width / 2
        color: sys.windowText
        opacity: area.pressed ? 0.5 : area.containsMouse || bar.flickable.moving ? 0.35 : 0.2

        Behavior on width { NumberAnimation { duration: 90 } }
    }

    MouseArea {
        id: area

        // Where on the handle it was taken, kept while it is dragged.
        property real grabOffset: -1

        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: mouse => {
            if (mouse.y >= handle.y && mouse.y <= handle.y + handle.height) {
                grabOffset = mouse.y - handle.y
            } else {
                // Beside the handle: a page towards the click.
                grabOffset = -1
                const page = bar.flickable.height * 0.9
                const target = bar.flickable.contentY + (mouse.y < handle.y ? -page : page)
                bar.flickable.contentY = Math.max(bar.topContentY,
                                                  Math.min(bar.topContentY + bar.scrollRange, target))
            }
        }
        onPositionChanged: mouse => {
            if (pressed && grabOffset >= 0)
                bar.scrollHandleTo(mouse.y - grabOffset)
        }
        onReleased: grabOffset = -1
    }
}

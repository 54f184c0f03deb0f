import QtQuick

// A short text shown under an item while the pointer rests on it, drawn over
// the window's content so that no clipping list hides it. Nothing of it is
// built until it is first shown, and it never takes focus or clicks.
Item {
    id: tip

    // The item the text explains; the tip sits below it (above it when there
    // is no room below).
    property Item target: parent
    property string text
    // The pointer is on the target (bind it to a hover handler).
    property bool hovered: false
    property int delay: 600
    // The text is on screen.
    readonly property bool shown: bubbleLoader.active

    property bool delayPassed: false
    // Esc put it away; it comes back the next time the target is hovered
    // or focused.
    property bool dismissed: false
    onHoveredChanged: {
        delayPassed = false
        dismissed = false
    }

    Timer {
        interval: tip.delay
        running: tip.hovered && !tip.delayPassed
        onTriggered: tip.delayPassed = true
    }

    Loader {
        id: bubbleLoader
        active: tip.hovered && tip.delayPassed && !tip.dismissed && tip.text.length > 0
                && tip.target !== null
                && tip.target.visible && tip.Window.window !== null
        // The window's root item: above the page, outside any clip.
        parent: active ? tip.Window.contentItem : tip
        z: 1000
        sourceComponent: Rectangle {
            id: bubble

            // Placed by the window's root item, which the loader sits at the
            // origin of; the loader itself only takes the bubble's size.
            readonly property Item over: tip.Window.contentItem
            readonly property point below: tip.target.mapToItem(over, tip.target.width / 2,
                                                               tip.target.height)
            readonly property point above: tip.target.mapToItem(over, tip.target.width / 2, 0)

            width: label.implicitWidth + 12
            height: label.implicitHeight + 8
            x: Math.max(4, Math.min(over.width - width - 4, below.x - width / 2))
            y: below.y + 4 + height <= over.height ? below.y + 4 : above.y - 4 - height
            radius: 3
            color: sys.base
            border.color: sys.mid

            SystemPalette {
                id: sys
            }

            Text {
                id: label
                objectName: "hoverTipText"
                anchors.centerIn: parent
                text: tip.text
                color: sys.text
                Accessible.role: Accessible.ToolTip
                Accessible.name: text
            }
        }
    }
}

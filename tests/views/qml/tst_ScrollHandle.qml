import QtQuick
import QtTest
import Vornelle

// The TestCase itself is never drawn, so the items under test live beside it.
Item {
    id: root
    width: 300
    height: 400

    Component {
        id: listComponent
        ListView {
            id: list
            property alias bar: bar
            width: 300
            height: 400
            topMargin: 10
            bottomMargin: 10
            model: 100
            delegate: Rectangle {
                required property int index
                width: 300
                height: 40
            }
            ScrollHandle {
                id: bar
                flickable: list
            }
        }
    }

    TestCase {
        name: "ScrollHandle"
        when: windowShown

        function makeList(rows) {
            const list = createTemporaryObject(listComponent, root, { model: rows })
            verify(list)
            return list
        }

        function handleOf(list) {
            return findChild(list.bar, "scrollHandle")
        }

        function test_showsOnlyWhenThereIsMore_data() {
            return [
                { tag: "everything fits", rows: 5, shown: false },
                { tag: "one row more", rows: 10, shown: true },
                { tag: "a long list", rows: 100, shown: true },
            ]
        }

        function test_showsOnlyWhenThereIsMore(data) {
            const list = makeList(data.rows)
            compare(list.bar.visible, data.shown)
        }

        // Dragged to the bottom, the view shows its last row whole, margin and
        // all; dragged back up, its first.
        function test_dragScrollsTheWholeWay() {
            const list = makeList(100)
            const handle = handleOf(list)
            const x = list.bar.width - 4
            mousePress(list.bar, x, handle.y + 5)
            mouseMove(list.bar, x, list.bar.height + 50)
            mouseRelease(list.bar, x, list.bar.height + 50)
            tryCompare(list, "atYEnd", true)
            compare(list.contentY, list.originY + list.contentHeight + list.bottomMargin - list.height)
            compare(handle.y + handle.height, list.bar.height)

            mousePress(list.bar, x, handle.y + 5)
            mouseMove(list.bar, x, -50)
            mouseRelease(list.bar, x, -50)
            compare(list.contentY, list.originY - list.topMargin)
            compare(handle.y, 0)
        }

        // A click beside the handle turns a page towards it, never past the
        // end; pages stop once the handle is under the pointer.
        function test_clickBesidePages() {
            const list = makeList(100)
            const x = list.bar.width - 4
            const top = list.contentY
            const end = list.originY + list.contentHeight + list.bottomMargin - list.height
            mouseClick(list.bar, x, list.bar.height - 2)
            compare(list.contentY, top + list.height * 0.9)
            for (let i = 0; i < 20; ++i)
                mouseClick(list.bar, x, list.bar.height - 2)
            verify(list.contentY <= end)
            verify(list.contentY > end - list.height)
            const before = list.contentY
            mouseClick(list.bar, x, 2)
            compare(list.contentY, before - list.height * 0.9)
        }

        function test_followsTheView() {
            const list = makeList(100)
            const handle = handleOf(list)
            const end = list.originY + list.contentHeight + list.bottomMargin - list.height
            list.contentY = end
            compare(handle.y, list.bar.height - handle.height)
            list.contentY = (list.originY - list.topMargin + end) / 2
            compare(handle.y, (list.bar.height - handle.height) / 2)
            list.contentY = list.originY - list.topMargin
            compare(handle.y, 0)
        }
    }
}

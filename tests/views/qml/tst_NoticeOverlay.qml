import QtQuick
import QtTest
import Vornelle

// The TestCase itself is never drawn, so the items under test live beside it.
Item {
    id: root
    width: 600
    height: 400

    TestCase {
        id: testCase
        name: "NoticeOverlay"
        when: windowShown

        Component {
            id: overlayComponent
            NoticeOverlay {
                width: 600
                height: 400
            }
        }

        function makeOverlay() {
            const overlay = createTemporaryObject(overlayComponent, root)
            verify(overlay)
            return overlay
        }

        function test_hidesAfterAboutASecondThenRunsItsAction_data() {
            return [
                { tag: "success", isError: false, symbol: "checkmark" },
                { tag: "error", isError: true, symbol: "xmark" },
            ]
        }

        function test_hidesAfterAboutASecondThenRunsItsAction(data) {
            const overlay = makeOverlay()
            let ran = 0
            let shownWhenRun = true
            let endedAt = 0
            const action = () => { ran += 1; shownWhenRun = overlay.shown; endedAt = Date.now() }
            const shownAt = Date.now()
            if (data.isError)
                overlay.showError("请先剪切音效", action)
            else
                overlay.showSuccess("已剪切: 哈哈大笑", action)

            verify(overlay.shown)
            compare(overlay.notices.isError, data.isError)
            compare(findChild(overlay, "noticeIcon").symbol, data.symbol)
            compare(findChild(overlay, "noticeText").text,
                    data.isError ? "请先剪切音效" : "已剪切: 哈哈大笑")
            tryVerify(() => findChild(overlay, "noticeBubble").visible)
            compare(overlay.notices.duration, 1000)

            tryCompare(overlay, "shown", false, 6000)
            compare(ran, 1)
            verify(!shownWhenRun, "the action runs after the notice has gone")
            // Measured on the real timer: a coarse timer may fire up to 5 %
            // early; a loaded machine may run late, hence the wide upper bound.
            const shownFor = endedAt - shownAt
            verify(shownFor >= 900, "shown for " + shownFor + " ms")
            verify(shownFor <= 5000, "shown for " + shownFor + " ms")
            tryVerify(() => !findChild(overlay, "noticeBubble").visible)
        }

        function test_successAndErrorLookDifferent() {
            const overlay = makeOverlay()
            overlay.showSuccess("ok")
            const successBorder = findChild(overlay, "noticeBubble").border.color.toString()
            overlay.showError("no")
            const errorBorder = findChild(overlay, "noticeBubble").border.color.toString()
            verify(!Qt.colorEqual(successBorder, errorBorder))
            overlay.finish()
        }

        function test_aNewNoticeEndsTheOneShown() {
            const overlay = makeOverlay()
            let first = 0
            let second = 0
            overlay.showSuccess("first", () => first += 1)
            overlay.showError("second", () => second += 1)
            compare(first, 1)
            compare(second, 0)
            compare(overlay.notices.text, "second")
            overlay.finish()
            compare(second, 1)
        }

        function test_clickHidesAtOnce() {
            const overlay = makeOverlay()
            let ran = false
            overlay.showSuccess("已粘贴: 哈哈大笑", () => ran = true)
            const bubble = findChild(overlay, "noticeBubble")
            tryCompare(bubble, "opacity", 1)
            mouseClick(bubble)
            verify(!overlay.shown)
            verify(ran)
        }

        // The end of a success notice applies a waiting favourite change.
        function test_successEndCommitsWaitingChanges() {
            const overlay = makeOverlay()
            const id = Board.store.data(Board.store.index(0, 0), Store.MusicIdRole)
            const favorite = () => Board.store.data(Board.store.index(Board.store.rowOfId(id), 0),
                                                    Store.FavoriteRole)
            const before = favorite()
            Board.tileActions.toggleFavorite(id)
            overlay.showError("no")
            overlay.finish()
            compare(favorite(), before)
            overlay.showSuccess("yes")
            overlay.finish()
            verify(favorite() !== before)
            // The library as it was, for the other tests.
            Board.tileActions.toggleFavorite(id)
            overlay.showSuccess("yes")
            overlay.finish()
            compare(favorite(), before)
        }
    }
}

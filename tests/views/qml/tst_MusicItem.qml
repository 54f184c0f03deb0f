import QtQuick
import QtTest
import Vornelle

// The TestCase itself is never drawn, so the items under test live beside it.
Item {
    id: root
    width: 600
    height: 200

    TestCase {
        id: testCase
        name: "MusicItem"
        when: windowShown

        Component {
            id: tileComponent
            MusicItem {
                width: 400
                height: 80
                musicId: "T1"
                title: "哈哈大笑"
                hotkey: "A"
                backcolor: "#FECF0F"
                forecolor: "#1C1C1E"
                isPlaying: false
                favorite: 0
                user: 0
                fileProblem: ""
                editMode: false
            }
        }

        SignalSpy {
            id: clickedSpy
            signalName: "clicked"
        }

        SignalSpy {
            id: actionSpy
            signalName: "actionRequested"
        }

        function makeTile(properties) {
            const tile = createTemporaryObject(tileComponent, root, properties || {})
            verify(tile)
            clickedSpy.clear()
            actionSpy.clear()
            clickedSpy.target = tile
            actionSpy.target = tile
            return tile
        }

        function sameColor(a, b) {
            return Qt.colorEqual(a, b)
        }

        function test_colours_data() {
            return [
                { tag: "idle", isPlaying: false, fill: "#FECF0F", ink: "#1C1C1E" },
                { tag: "playing swaps fill and ink", isPlaying: true, fill: "#1C1C1E", ink: "#FECF0F" },
            ]
        }

        function test_colours(data) {
            const tile = makeTile({ isPlaying: data.isPlaying })
            verify(sameColor(findChild(tile, "tileFill").color, data.fill))
            verify(sameColor(findChild(tile, "title").color, data.ink))
            // The corner label follows the state too, so it reads on either fill.
            verify(sameColor(findChild(tile, "hotkey").color,
                             TileLook.hotkeyColor("#FECF0F", "#1C1C1E", data.isPlaying)))
        }

        function test_playingMarkRecoloursALiveTile() {
            const tile = makeTile()
            const idleLabel = String(findChild(tile, "hotkey").color)
            tile.isPlaying = true
            verify(sameColor(findChild(tile, "tileFill").color, "#1C1C1E"))
            verify(!sameColor(findChild(tile, "hotkey").color, idleLabel))
            tile.isPlaying = false
            verify(sameColor(findChild(tile, "tileFill").color, "#FECF0F"))
            verify(sameColor(findChild(tile, "hotkey").color, idleLabel))
        }

        // A stored hotkey that no key presses (an old or hand-edited library)
        // is shown as it is, with a warning beside it, and said to be invalid.
        function test_hotkeyNoKeyPlaysIsFlagged_data() {
            return [
                { tag: "key name", hotkey: "A", warns: false, name: "哈哈大笑 (A)" },
                { tag: "keypad", hotkey: "Pad 3", warns: false, name: "哈哈大笑 (Pad 3)" },
                { tag: "none", hotkey: "", warns: false, name: "哈哈大笑" },
                { tag: "lower case", hotkey: "a", warns: true, name: "哈哈大笑 (a，无效快捷键)" },
                { tag: "typed keypad", hotkey: "pad 3", warns: true, name: "哈哈大笑 (pad 3，无效快捷键)" },
                { tag: "stop key", hotkey: "Space", warns: true, name: "哈哈大笑 (Space，无效快捷键)" },
            ]
        }

        function test_hotkeyNoKeyPlaysIsFlagged(data) {
            const tile = makeTile({ hotkey: data.hotkey })
            compare(findChild(tile, "hotkey").text, data.hotkey)
            const warning = findChild(tile, "hotkeyWarning")
            compare(warning !== null && warning.visible, data.warns)
            compare(tile.Accessible.role, Accessible.Button)
            compare(tile.Accessible.name, data.name)
        }

        // A sound whose file is missing or does not play carries a mark, says
        // why under the pointer, and tells assistive tools.
        function test_fileProblemIsMarked_data() {
            return [
                { tag: "plays", problem: "", marked: false, name: "哈哈大笑 (A)" },
                { tag: "missing", problem: "找不到音效文件", marked: true,
                  name: "哈哈大笑 (A) (无法播放: 找不到音效文件)" },
            ]
        }

        function test_fileProblemIsMarked(data) {
            const tile = makeTile({ fileProblem: data.problem })
            const mark = findChild(tile, "fileProblemMark")
            compare(mark !== null && mark.visible, data.marked)
            compare(tile.Accessible.name, data.name)
            if (!data.marked)
                return
            compare(mark.Accessible.name, data.problem)
            mouseMove(mark, mark.width / 2, mark.height / 2)
            const tip = findChild(mark, "fileProblemTip")
            tryVerify(() => tip.shown)
            const text = findChild(tile.Window.contentItem, "hoverTipText")
            compare(text.text, data.problem)
            // Drawn over the window's content, clear of the tile's grid.
            verify(text.Window.contentItem !== null)
            mouseMove(tile, 10, tile.height - 5)
            tryVerify(() => !tip.shown)
        }

        function test_normalLayout() {
            const tile = makeTile()
            const hotkey = findChild(tile, "hotkey")
            compare(hotkey.text, "A")
            const corner = hotkey.mapToItem(tile, 0, 0)
            compare(corner.x, 8)
            compare(corner.y, 8)
            const title = findChild(tile, "title")
            compare(title.horizontalAlignment, Text.AlignHCenter)
            compare(title.text, "哈哈大笑")
            // The edit-mode icons are not even built.
            compare(findChild(tile, "playAction"), null)
            compare(findChild(tile, "deleteAction"), null)
            compare(findChild(tile, "tileFill").radius, 10)
            verify(tile.implicitWidth >= 150)
        }

        function test_emptyHotkeyShowsNothing() {
            const tile = makeTile({ hotkey: "" })
            compare(findChild(tile, "hotkey").text, "")
        }

        function test_clickOutsideEditMode() {
            const tile = makeTile()
            mouseClick(tile)
            compare(clickedSpy.count, 1)
            compare(actionSpy.count, 0)
        }

        SignalSpy {
            id: onTopSpy
            signalName: "clickedOnTop"
        }

        function test_ctrlClickAsksForASoundOnTop() {
            const tile = makeTile()
            onTopSpy.target = tile
            onTopSpy.clear()
            mouseClick(tile, tile.width / 2, tile.height / 2, Qt.LeftButton, Qt.ControlModifier)
            compare(onTopSpy.count, 1)
            compare(clickedSpy.count, 0)
        }

        // The bar and the time left show on the tile of the sound that plays,
        // and on no other; they go when it stops.
        function test_progressOnThePlayingTileOnly() {
            const playing = makeTile({ musicId: "B0000002", isPlaying: true })
            const other = createTemporaryObject(tileComponent, root,
                                                { musicId: "B0000001", isPlaying: true, y: 100 })
            Board.player.playMusic("B0000002")
            tryVerify(() => findChild(playing, "progressBar") !== null, 5000)
            tryVerify(() => findChild(playing, "progressBar").width > 0, 5000)
            verify(/^-0:0[1-5]$/.test(findChild(playing, "timeLeft").text))
            compare(findChild(other, "progressBar"), null)
            // Paused, the playing tile says so.
            const paused = findChild(playing, "pausedMark")
            verify(!paused.visible)
            Board.player.togglePause()
            verify(paused.visible)
            compare(paused.Accessible.name, "暂停")
            Board.player.togglePause()
            verify(!paused.visible)
            Board.player.stop()
            tryVerify(() => findChild(playing, "progressBar") === null)
        }

        function test_editModeLayout() {
            const tile = makeTile({ editMode: true })
            waitForRendering(tile)
            const play = findChild(tile, "playAction")
            verify(play.visible)
            compare(play.symbol, "play")
            const title = findChild(tile, "title")
            compare(title.horizontalAlignment, Text.AlignLeft)
            const leftOf = item => item.mapToItem(tile, 0, 0).x
            // 12 in from the edge, then the play icon (20), 10 apart, the title.
            compare(leftOf(play), 12)
            compare(leftOf(title), 12 + 20 + 10)
            let previousRight = leftOf(title) + title.width
            for (const name of ["delete", "edit", "cut", "paste", "favorite"]) {
                const icon = findChild(tile, name + "Action")
                verify(icon, name)
                compare(leftOf(icon), previousRight + 10, name)
                compare(icon.width, 20)
                verify(sameColor(icon.color, tile.inkColor), name)
                previousRight = leftOf(icon) + icon.width
            }
            // The row ends at the tile's right edge: no gap after the favourite.
            const favourite = findChild(tile, "favoriteAction")
            compare(favourite.mapToItem(tile, favourite.width, 0).x, tile.width - 12)
        }

        function test_editModeIcons_data() {
            return [
                { tag: "built-in, not a favourite, idle", user: 0, favorite: 0, isPlaying: false,
                  deleteOpacity: 0.1, star: "star", play: "play" },
                { tag: "user sound, favourite, playing", user: 1, favorite: 1, isPlaying: true,
                  deleteOpacity: 1.0, star: "star.fill", play: "pause" },
            ]
        }

        function test_editModeIcons(data) {
            const tile = makeTile({ editMode: true, user: data.user, favorite: data.favorite,
                                    isPlaying: data.isPlaying })
            compare(findChild(tile, "deleteAction").opacity, data.deleteOpacity)
            compare(findChild(tile, "favoriteAction").symbol, data.star)
            compare(findChild(tile, "playAction").symbol, data.play)
        }

        function test_editModeClicksReportTheirAction_data() {
            return [
                { tag: "play", name: "play", action: TileAction.Play },
                { tag: "delete", name: "delete", action: TileAction.Delete },
                { tag: "edit", name: "edit", action: TileAction.Edit },
                { tag: "cut", name: "cut", action: TileAction.Cut },
                { tag: "paste", name: "paste", action: TileAction.Paste },
                { tag: "favorite", name: "favorite", action: TileAction.Favorite },
            ]
        }

        function test_editModeClicksReportTheirAction(data) {
            const tile = makeTile({ editMode: true })
            waitForRendering(tile)
            mouseClick(findChild(tile, data.name + "Action"))
            compare(actionSpy.count, 1)
            compare(actionSpy.signalArguments[0][0], data.action)
            compare(clickedSpy.count, 0)
        }

    }
}

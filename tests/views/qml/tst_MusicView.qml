import QtQuick
import QtQuick.Controls
import QtTest
import Vornelle

// The TestCase itself is never drawn, so the items under test live beside it.
Item {
    id: root
    width: 1100
    height: 700

    TestCase {
        id: testCase
        name: "MusicView"
        when: windowShown

        Component {
            id: pageComponent
            MusicView {
                width: 800
                height: 600
                noticeOverlay: notices
            }
        }

        function makePage(properties) {
            const page = createTemporaryObject(pageComponent, root, properties || {})
            verify(page)
            return page
        }

        function cleanup() {
            notices.finish()
            Board.state.isEditMode = false
            Board.player.stop()
        }

        // The ids of the store's records that pass the test, in the store's order.
        function storeIds(test) {
            const ids = []
            for (let row = 0; row < Board.store.count; ++row) {
                const index = Board.store.index(row, 0)
                const record = {
                    favorite: Board.store.data(index, Store.FavoriteRole),
                    type: Board.store.data(index, Store.TypeRole),
                }
                if (test(record))
                    ids.push(Board.store.data(index, Store.MusicIdRole))
            }
            return ids
        }

        function pageIds(page) {
            const ids = []
            for (let row = 0; row < page.model.count; ++row)
                ids.push(page.model.musicIdAt(row))
            return ids
        }

        function tileOf(page, id) {
            const grid = page.grid
            for (let i = 0; i < grid.count; ++i) {
                const item = grid.itemAtIndex(i)
                if (item && item.musicId === id)
                    return item
            }
            return null
        }

        function test_favouritesPage() {
            const page = makePage({ typeIndex: 0 })
            const ids = pageIds(page)
            compare(ids, storeIds(r => r.favorite === 1))
            verify(ids.indexOf("X0000000") >= 0, "a favourite outside the categories")
            verify(ids.indexOf("B0000003") < 0, "favorite 2 is not a favourite")
            tryCompare(page.grid, "count", ids.length)
        }

        function test_categoryPages() {
            const page = makePage()
            for (let typeIndex = 1; typeIndex <= 16; ++typeIndex) {
                page.typeIndex = typeIndex
                const ids = pageIds(page)
                compare(ids, storeIds(r => r.type === typeIndex), "page " + typeIndex)
                verify(ids.indexOf("X0000000") < 0 && ids.indexOf("X0000017") < 0)
            }
            page.typeIndex = 2
            compare(pageIds(page).indexOf("B0000003"), 0, "favorite 2 stays on its own page")
        }

        function test_emptyPage() {
            const page = makePage({ typeIndex: 9 })
            compare(page.model.count, 0)
            compare(page.grid.count, 0)
        }

        function test_columns_data() {
            return [
                { tag: "800 wide", width: 800, editMode: false, columns: 4 },
                { tag: "800 wide, edit mode", width: 800, editMode: true, columns: 2 },
                { tag: "smallest page", width: 400, editMode: false, columns: 2 },
                { tag: "smallest page, edit mode", width: 400, editMode: true, columns: 1 },
                { tag: "wide", width: 1100, editMode: false, columns: 6 },
                { tag: "wide, edit mode", width: 1100, editMode: true, columns: 3 },
            ]
        }

        // The grid really lays out that many columns of equal tiles, 16 apart,
        // inside 20 of padding.
        function test_columns(data) {
            const page = makePage({ typeIndex: 3, width: data.width })
            Board.state.isEditMode = data.editMode
            compare(page.columns, data.columns)
            const grid = page.grid
            tryVerify(() => grid.count === 40 && grid.itemAtIndex(data.columns) !== null)
            waitForRendering(page)
            const first = grid.itemAtIndex(0)
            const last = grid.itemAtIndex(data.columns - 1)
            const nextRow = grid.itemAtIndex(data.columns)
            compare(last.y, first.y)
            verify(nextRow.y > first.y)
            compare(nextRow.y - first.y, 80 + 16)
            const left = first.mapToItem(page, 0, 0)
            const right = last.mapToItem(page, last.width, 0)
            compare(left.x, 20)
            compare(left.y, 20)
            fuzzyCompare(right.x, data.width - 20, 0.01)
            verify(first.width >= (data.editMode ? 300 : 150))
            compare(first.height, 80)
        }

        function test_clickPlaysTheTile() {
            const page = makePage({ typeIndex: 1 })
            tryVerify(() => tileOf(page, "B0000002") !== null)
            const tile = tileOf(page, "B0000002")
            mouseClick(tile)
            tryCompare(tile, "isPlaying", true)
            verify(Qt.colorEqual(tile.fillColor, "#FFFFFF"))
            Board.player.stop()
            tryCompare(tile, "isPlaying", false)
            verify(Qt.colorEqual(tile.fillColor, "#4A90E2"))
        }

        // While the search field holds text the grid shows the matches of
        // every category, in library order; they play as tiles do.
        function test_searchShowsMatchesOfEveryCategory() {
            const page = makePage({ typeIndex: 3 })
            compare(page.grid.model, page.model)
            page.searchText = "收藏"
            verify(page.searching)
            compare(page.grid.model, page.searchResults)
            compare(page.grid.Accessible.name, "搜索音效")
            tryCompare(page.grid, "count", 2)
            const inLibraryOrder = ["X0000000", "B0000003"].sort(
                (a, b) => Board.store.rowOfId(a) - Board.store.rowOfId(b))
            compare(page.searchResults.musicIdAt(0), inLibraryOrder[0])
            compare(page.searchResults.musicIdAt(1), inLibraryOrder[1])

            page.searchText = "zsld" // 掌声雷动 by its initials
            tryCompare(page.grid, "count", 1, 20000) // the keys come from a worker
            page.playFirstMatch()
            verify(Board.player.anyPlaying)
            tryVerify(() => tileOf(page, "B0000002") !== null && tileOf(page, "B0000002").isPlaying)

            page.searchText = "  "
            verify(!page.searching)
            compare(page.grid.model, page.model)
            compare(page.grid.Accessible.name, page.typeName)
        }

        function test_clickInEditModeDoesNotPlay() {
            const page = makePage({ typeIndex: 1 })
            Board.state.isEditMode = true
            tryVerify(() => tileOf(page, "B0000002") !== null)
            const tile = tileOf(page, "B0000002")
            mouseClick(tile, 150, 70)
            wait(0)
            verify(!tile.isPlaying)
            verify(tile.editMode)
        }

        function test_playIconTogglesPlayback() {
            const page = makePage({ typeIndex: 1 })
            Board.state.isEditMode = true
            tryVerify(() => tileOf(page, "B0000002") !== null)
            const tile = tileOf(page, "B0000002")
            const play = findChild(tile, "playAction")
            waitForRendering(tile)
            mouseClick(play)
            tryCompare(tile, "isPlaying", true)
            compare(play.symbol, "pause")
            mouseClick(play)
            tryCompare(tile, "isPlaying", false)
        }

        function test_actionsAreForwarded() {
            const page = makePage({ typeIndex: 1 })
            Board.state.isEditMode = true
            const spy = createTemporaryObject(signalSpyComponent, root,
                                              { target: page, signalName: "tileActionRequested" })
            tryVerify(() => tileOf(page, "B0000001") !== null)
            waitForRendering(page)
            mouseClick(findChild(tileOf(page, "B0000001"), "cutAction"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], TileAction.Cut)
            compare(spy.signalArguments[0][1], "B0000001")
        }

        function test_editModeIsKeptAcrossCategories() {
            const page = makePage({ typeIndex: 3 })
            Board.state.isEditMode = true
            page.typeIndex = 1
            verify(page.editMode)
            compare(page.columns, 2)
        }

        // The add sheet starts a new sound in the first category, whatever
        // page it was opened from, and can be opened again once closed.
        function test_addSheet_data() {
            return [{ tag: "favourites", typeIndex: 0 }, { tag: "category 9", typeIndex: 9 }]
        }

        function test_addSheet(data) {
            const page = makePage({ typeIndex: data.typeIndex })
            Board.state.isEditMode = true
            for (let round = 0; round < 2; ++round) {
                page.openAddSheet()
                const loader = findChild(page, "editorSheet")
                tryVerify(() => loader.item !== null && loader.item.opened)
                verify(loader.item.draft.isAdd)
                compare(loader.item.draft.type, 1)
                loader.item.close()
                tryCompare(page, "isEditingMusic", false)
                tryCompare(loader, "item", null)
            }
        }

        // -- edit-mode actions, as a user clicks them ---------------------------

        // An edit-mode page showing category `typeIndex`, once `id`'s tile is drawn.
        function editPage(typeIndex, id) {
            const page = makePage({ typeIndex: typeIndex })
            Board.state.isEditMode = true
            tryVerify(() => tileOf(page, id) !== null)
            waitForRendering(page)
            return page
        }

        function clickIcon(page, id, action) {
            const icon = findChild(tileOf(page, id), action + "Action")
            verify(icon, action)
            mouseClick(icon)
        }

        function noticeSays(isError, text) {
            verify(notices.shown, "a notice is shown")
            compare(notices.notices.isError, isError)
            compare(notices.notices.text, text)
        }

        // A user sound of the test's own in the otherwise empty category 4,
        // so the records other tests look at stay as they are.
        function addOwnSound(title) {
            const draft = Board.newDraft(root)
            draft.startAdd()
            draft.type = 4
            draft.title = title
            draft.src = "/tmp/" + title + ".wav"
            verify(draft.pressHotkey(Qt.Key_7, Qt.KeypadModifier, 0))
            // An earlier test's sound may have the key already: this one takes it.
            verify(draft.save() || (draft.showConflict && draft.saveTakingHotkey()))
            return Board.store.data(Board.store.index(Board.store.count - 1, 0), Store.MusicIdRole)
        }

        // The cut and paste notices name the cut sound; the tiles change places
        // only once the paste's notice has gone, and a paste then needs a new cut.
        function test_cutThenPaste() {
            const page = editPage(1, "B0000002")
            compare(page.model.musicIdAt(0), "B0000001")
            clickIcon(page, "B0000001", "cut")
            noticeSays(false, "已剪切: 哈哈大笑")
            // A notice still up when the next one comes ends first, with what
            // its end applies; the paste's own notice is the one to watch.
            notices.finish()
            clickIcon(page, "B0000002", "paste")
            noticeSays(false, "已粘贴: 哈哈大笑")
            compare(page.model.musicIdAt(0), "B0000001", "still in place while the notice shows")
            tryCompare(notices, "shown", false, 3000)
            compare(page.model.musicIdAt(0), "B0000002")
            compare(page.model.musicIdAt(1), "B0000001")

            verify(!Board.state.hasCutMusic)
            clickIcon(page, "B0000002", "paste")
            noticeSays(true, "请先剪切音效")
            notices.finish()
            compare(page.model.musicIdAt(0), "B0000002")

            // Back as they were, for the other tests.
            clickIcon(page, "B0000001", "cut")
            clickIcon(page, "B0000002", "paste")
            notices.finish()
            compare(page.model.musicIdAt(0), "B0000001")
        }

        // The star follows the library only when the notice has gone.
        function test_favouriteStarChangesAfterTheNotice_data() {
            return [
                { tag: "on", notice: "已收藏: 掌声雷动", before: "star", after: "star.fill" },
                { tag: "off", notice: "取消收藏: 掌声雷动", before: "star.fill", after: "star" },
            ]
        }

        function test_favouriteStarChangesAfterTheNotice(data) {
            const page = editPage(1, "B0000002")
            const star = findChild(tileOf(page, "B0000002"), "favoriteAction")
            compare(star.symbol, data.before)
            clickIcon(page, "B0000002", "favorite")
            noticeSays(false, data.notice)
            compare(star.symbol, data.before)
            tryCompare(notices, "shown", false, 3000)
            compare(findChild(tileOf(page, "B0000002"), "favoriteAction").symbol, data.after)
        }

        function test_builtInSoundIsNotDeleted() {
            const page = editPage(1, "B0000001")
            const before = page.model.count
            clickIcon(page, "B0000001", "delete")
            noticeSays(true, "自带音效不支持删除")
            verify(!page.deleteConfirmation || !page.deleteConfirmation.visible, "nothing asked")
            compare(page.model.count, before)
        }

        function test_deleteAsksFirst() {
            const id = addOwnSound("Gong")
            const page = editPage(4, id)
            const before = Board.store.count

            clickIcon(page, id, "delete")
            const confirmation = page.deleteConfirmation
            tryCompare(confirmation, "opened", true)
            compare(confirmation.title, "确认删除: ")
            compare(confirmation.message, "Gong")
            verify(findChild(confirmation, "cancelDeleteButton").activeFocus, "the safe answer")
            verify(!notices.shown)
            mouseClick(findChild(confirmation, "cancelDeleteButton"))
            tryCompare(confirmation, "visible", false)
            compare(Board.store.count, before)
            verify(tileOf(page, id) !== null)

            clickIcon(page, id, "delete")
            tryCompare(confirmation, "opened", true)
            const deleteButton = findChild(confirmation, "deleteButton")
            compare(deleteButton.DialogButtonBox.buttonRole, DialogButtonBox.DestructiveRole)
            mouseClick(deleteButton)
            tryCompare(confirmation, "visible", false)
            compare(Board.store.count, before - 1)
            compare(Board.store.rowOfId(id), -1)
            compare(page.model.count, 0)
            tryCompare(page.grid, "count", 0)
        }

        // What a screen reader lists under the grid: every tile item that is
        // shown and not hidden from assistive tools, by its spoken name.
        function accessibleTileNames(page) {
            const names = []
            const children = page.grid.contentItem.children
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                if (child.visible && !child.Accessible.ignored && child.Accessible.role === Accessible.Button)
                    names.push(child.Accessible.name)
            }
            return names
        }

        // The grid keeps a deleted sound's tile for reuse: it must leave the
        // list a screen reader reads, and come back as the sound it then shows.
        function test_deletedSoundLeavesTheAccessibleList() {
            const gone = addOwnSound("Vanish")
            const kept = addOwnSound("Stay")
            const page = editPage(4, gone)
            tryVerify(() => tileOf(page, kept) !== null)
            verify(accessibleTileNames(page).some(name => name.startsWith("Vanish")))
            const before = page.grid.count

            Board.tileActions.confirmDelete(gone)
            tryCompare(page.grid, "count", before - 1)
            waitForRendering(page)
            const names = accessibleTileNames(page)
            verify(!names.some(name => name.startsWith("Vanish")), JSON.stringify(names))
            verify(names.some(name => name.startsWith("Stay")), JSON.stringify(names))

            // A new sound may take the pooled item: it speaks for the new one.
            const added = addOwnSound("Fresh")
            tryVerify(() => tileOf(page, added) !== null)
            waitForRendering(page)
            const after = accessibleTileNames(page)
            verify(!after.some(name => name.startsWith("Vanish")), JSON.stringify(after))
            verify(after.some(name => name.startsWith("Fresh")), JSON.stringify(after))
            Board.tileActions.confirmDelete(kept)
            Board.tileActions.confirmDelete(added)
        }

        // One sheet per window, opened on the clicked tile's record; a save
        // closes it and the tile shows what was saved.
        function test_editIconOpensTheSheetOnTheRecord() {
            const id = addOwnSound("Chime")
            const page = editPage(4, id)
            clickIcon(page, id, "edit")
            const loader = findChild(page, "editorSheet")
            tryVerify(() => loader.item !== null && loader.item.opened)
            const sheet = loader.item
            verify(!sheet.draft.isAdd)
            compare(sheet.draft.musicId, id)
            compare(findChild(sheet, "titleField").text, "Chime")
            compare(findChild(sheet, "srcField").text, "/tmp/Chime.wav")
            compare(findChild(sheet, "hotkeyField").text, "Pad 7")
            compare(findChild(sheet, "categoryPicker").currentIndex, 3)
            compare(findChild(tileOf(page, id), "musicEdit"), null, "tiles carry no sheet")

            const title = findChild(sheet, "titleField")
            title.forceActiveFocus()
            title.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of "Bells")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryCompare(page, "isEditingMusic", false)
            tryCompare(loader, "item", null)
            compare(tileOf(page, id).title, "Bells")

            Board.tileActions.confirmDelete(id)
        }

        function test_editIconOfAVanishedSoundOpensNothing() {
            const page = editPage(1, "B0000002")
            page.openEditSheet("gone")
            tryCompare(page, "isEditingMusic", false)
            compare(findChild(page, "editorSheet").item, null)
        }

        Component {
            id: signalSpyComponent
            SignalSpy {}
        }

    }

    NoticeOverlay {
        id: notices
        anchors.fill: parent
        z: 100
    }
}

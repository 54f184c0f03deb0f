import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtTest
import Vornelle

Item {
    id: window
    width: 800
    height: 600

    MusicEdit {
        id: sheet
    }

    SignalSpy {
        id: savedSpy
        target: sheet
        signalName: "saved"
    }

    TestCase {
        name: "MusicEdit"
        when: windowShown

        // Sounds the tests add, taken out again so other pages' tests see the
        // library as it was.
        property var addedIds: []

        function lastRowId() {
            const id = Board.store.data(Board.store.index(Board.store.count - 1, 0), Store.MusicIdRole)
            addedIds.push(id)
            return id
        }

        function part(name) {
            const found = findChild(sheet, name)
            verify(found, name)
            return found
        }

        function typeInto(name, text) {
            const field = part(name)
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of text)
                keyClick(c)
            compare(field.text, text)
        }

        function titleOfRow(row) {
            return Board.store.data(Board.store.index(row, 0), Store.TitleRole)
        }

        function openAdd() {
            sheet.openAdd()
            tryCompare(sheet, "opened", true)
        }

        // The editor only opens in edit mode, where the board passes keys on
        // to the window instead of playing them.
        function initTestCase() {
            Board.state.isEditMode = true
        }

        function cleanupTestCase() {
            for (const id of addedIds)
                Board.tileActions.confirmDelete(id)
            Board.state.isEditMode = false
        }

        function cleanup() {
            part("alert").close()
            sheet.close()
            tryCompare(sheet, "visible", false)
            savedSpy.clear()
        }

        function test_addOpensOnTheFirstCategory() {
            // As if the sheet had last shown a sound of another category.
            sheet.draft.type = 9
            openAdd()
            const picker = part("categoryPicker")
            compare(picker.count, 16)
            compare(picker.currentIndex, 0)
            compare(picker.displayText, Board.categoryNames[1])
            compare(part("titleField").text, "")
            verify(part("titleField").activeFocus)
            // The colours of the category's own sound, and the title of the
            // sheet says what it does.
            compare(sheet.draft.backcolor, Qt.color("#FECF0F"))
            compare(sheet.draft.forecolor, Qt.color("black"))
            compare(sheet.title, "添加音效")
            compare(part("editorTitle").text, "添加音效")
        }

        // Until a colour is picked, the category brings its colours; white
        // on the orange of category 3 would not read, so the text is black.
        function test_categoryBringsItsColoursUntilOneIsPicked() {
            openAdd()
            const picker = part("categoryPicker")
            picker.activated(2)
            compare(picker.currentIndex, 2)
            compare(sheet.draft.backcolor, Qt.color("#FF9500"))
            compare(sheet.draft.forecolor, Qt.color("black"))
            sheet.draft.backcolor = "#123456"
            picker.activated(0)
            compare(sheet.draft.backcolor, Qt.color("#123456"))
        }

        // "+" on a page starts on that page's category; on the favourites
        // (0), on the first.
        function test_addStartsOnThePagesCategory_data() {
            return [
                { tag: "category 3", type: 3, choice: 2 },
                { tag: "favourites", type: 0, choice: 0 },
            ]
        }

        function test_addStartsOnThePagesCategory(data) {
            sheet.openAdd(data.type)
            tryCompare(sheet, "opened", true)
            compare(part("categoryPicker").currentIndex, data.choice)
        }

        function test_pickerSetsTheCategory() {
            openAdd()
            const picker = part("categoryPicker")
            picker.currentIndex = 3
            picker.activated(3)
            compare(sheet.draft.type, 4)
        }

        // The keyboard alone reaches every control of the sheet, and each one
        // it reaches tells a screen reader what it is.
        function test_tabReachesEveryControlByName() {
            openAdd()
            const names = []
            for (let i = 0; i < 30; ++i) {
                const focused = window.Window.activeFocusItem
                verify(focused, "something has the focus")
                let named = focused
                while (named && !(named.Accessible.name && named.Accessible.name.length > 0))
                    named = named.parent
                verify(named, "the focused control has a name")
                if (names.indexOf(named.Accessible.name) < 0)
                    names.push(named.Accessible.name)
                keyClick(Qt.Key_Tab)
            }
            for (const name of ["分类", "标题", "音效", "选择文件", "快捷键", "背景颜色", "文字颜色",
                                "取消", "保存"])
                verify(names.indexOf(name) >= 0, name + " in " + JSON.stringify(names))
        }

        // The hotkey field takes the key pressed, by its position's name; it
        // cannot be typed into.
        function test_hotkeyFieldRecordsTheKeyPressed() {
            openAdd()
            const field = part("hotkeyField")
            const warning = part("hotkeyWarning")
            field.forceActiveFocus()
            keyClick(Qt.Key_3, Qt.KeypadModifier)
            compare(field.text, "Pad 3")
            keyClick(Qt.Key_Z, Qt.ShiftModifier)
            compare(field.text, "Z")
            compare(sheet.draft.hotkey, "Z")
            verify(!warning.visible)

            // Space stops playback: it stays the stop key, and says so.
            keyClick(Qt.Key_Space)
            compare(field.text, "Z")
            verify(warning.visible)
            compare(warning.text, "空格键用于停止播放，不能作快捷键")

            keyClick(Qt.Key_Backspace)
            compare(field.text, "")
            verify(!warning.visible)
            keyClick(Qt.Key_M)
            keyClick(Qt.Key_Delete)
            compare(field.text, "")

            keyClick(Qt.Key_7)
            const clear = part("clearHotkeyButton")
            compare(clear.Accessible.name, "清除")
            mouseClick(clear)
            compare(field.text, "")
            verify(field.activeFocus, "the field keeps the focus for the next key")
        }

        function test_savingAnotherSoundsHotkeyAsks_data() {
            return [
                { tag: "改用 moves the key", button: "moveHotkeyButton", moves: true },
                { tag: "取消 returns to the sheet", button: "keepHotkeyButton", moves: false },
            ]
        }

        function test_savingAnotherSoundsHotkeyAsks(data) {
            const before = Board.store.count
            const holderRow = Board.store.rowOfId("B0000001")
            openAdd()
            typeInto("titleField", "Siren")
            typeInto("srcField", "/tmp/siren.wav")
            part("hotkeyField").forceActiveFocus()
            keyClick(Qt.Key_A)
            mouseClick(part("saveButton"))

            const question = part("conflictQuestion")
            tryCompare(question, "opened", true)
            compare(question.message, "快捷键 A 已用于「哈哈大笑」，改为本音效？")
            compare(part("moveHotkeyButton").text, "改用")
            compare(part("keepHotkeyButton").text, "取消")
            verify(part("keepHotkeyButton").activeFocus, "the safe answer")
            compare(Board.store.count, before)

            mouseClick(part(data.button))
            tryCompare(question, "visible", false)
            if (data.moves) {
                tryCompare(sheet, "visible", false)
                compare(savedSpy.count, 1)
                const row = Board.store.rowOfId(lastRowId())
                compare(Board.store.data(Board.store.index(row, 0), Store.HotkeyRole), "A")
                compare(Board.store.data(Board.store.index(holderRow, 0), Store.HotkeyRole), "")
                // Give the built-in sound its key back for the other tests.
                sheet.draft.startEdit("B0000001")
                verify(sheet.draft.pressHotkey(Qt.Key_A, 0, 0))
                verify(sheet.draft.saveTakingHotkey())
            } else {
                verify(sheet.opened)
                compare(savedSpy.count, 0)
                compare(part("hotkeyField").text, "A")
                compare(part("titleField").text, "Siren")
                compare(Board.store.count, before)
            }
            compare(Board.store.data(Board.store.index(holderRow, 0), Store.HotkeyRole), "A")
        }

        function test_saveAlerts_data() {
            return [
                { tag: "no title", title: "", src: "/tmp/a.mp3", message: "请填写标题" },
                { tag: "no file", title: "Bell", src: "", message: "请选择音效文件" },
                { tag: "neither", title: "", src: "", message: "请填写标题" },
            ]
        }

        function test_saveAlerts(data) {
            const before = Board.store.count
            openAdd()
            typeInto("titleField", data.title)
            typeInto("srcField", data.src)
            mouseClick(part("saveButton"))

            const alert = part("alert")
            tryCompare(alert, "opened", true)
            compare(findChild(part("alert"), "alertMessage").text, data.message)
            // The sheet stays open with what was typed.
            verify(sheet.opened)
            compare(part("titleField").text, data.title)
            compare(Board.store.count, before)

            keyClick(Qt.Key_Return)
            tryCompare(alert, "visible", false)
            verify(!sheet.draft.showAlert)
            verify(sheet.opened)
        }

        // The keyboard alone: Enter in the empty form alerts, Enter closes the
        // alert and typing goes on in the field it left.
        function test_alertGivesTheKeyboardBack() {
            openAdd()
            verify(part("titleField").activeFocus)
            keyClick(Qt.Key_Return)
            tryCompare(part("alert"), "opened", true)
            compare(findChild(part("alert"), "alertMessage").text, "请填写标题")
            keyClick(Qt.Key_Return)
            tryCompare(part("alert"), "visible", false)
            verify(part("titleField").activeFocus)
            keyClick("x")
            compare(part("titleField").text, "x")
        }

        function test_enterSavesTypedSoundAndCloses() {
            const before = Board.store.count
            openAdd()
            typeInto("titleField", "Doorbell")
            typeInto("srcField", "/tmp/doorbell.wav")
            typeInto("hotkeyField", "K")
            keyClick(Qt.Key_Return)

            tryCompare(sheet, "visible", false)
            compare(savedSpy.count, 1)
            compare(Board.store.count, before + 1)
            const row = Board.store.rowOfId(lastRowId())
            compare(titleOfRow(row), "Doorbell")
            compare(Board.store.data(Board.store.index(row, 0), Store.TypeRole), 1)
            compare(Board.store.data(Board.store.index(row, 0), Store.HotkeyRole), "K")
        }

        // Tab walks the form top to bottom, then the buttons, and round
        // again; Shift+Tab walks back. (清除 is skipped while there is no
        // hotkey to clear.)
        function test_tabOrderFollowsTheForm() {
            openAdd()
            const walk = []
            for (let i = 0; i < 40; ++i) {
                walk.push(window.Window.activeFocusItem.objectName)
                if (walk.length > 3 && walk[walk.length - 1] === "titleField")
                    break
                keyClick(Qt.Key_Tab)
            }
            const record = ["titleField", "srcField", "chooseFileButton", "hotkeyField",
                            "backcolorWell", "forecolorWell"]
            compare(walk.slice(0, record.length), record)
            // Then how the sound plays, top to bottom, then the buttons.
            const cancelAt = walk.indexOf("cancelButton")
            const shaping = walk.slice(record.length, cancelAt)
            compare(shaping[0], "gainSlider")
            let last = -1
            // (The fade boxes' text inside them takes the focus, unnamed.)
            for (const name of ["startField", "endField", "loopSwitch", "pressAgainSwitch"]) {
                const at = shaping.indexOf(name)
                verify(at > last, name + " in " + shaping)
                last = at
            }
            compare(walk.slice(cancelAt), ["cancelButton", "saveButton", "categoryPicker",
                                           "titleField"])
            keyClick(Qt.Key_Backtab)
            compare(window.Window.activeFocusItem.objectName, "categoryPicker")
            verify(window.Window.activeFocusItem.visualFocus)
        }

        // Space works the focused control: the colour well opens its chooser.
        function test_spaceOpensTheColourChooser() {
            openAdd()
            const well = part("forecolorWell")
            well.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            const dialog = findChild(well, "colorDialog")
            verify(dialog)
            tryCompare(dialog, "visible", true)
            dialog.reject()
            tryCompare(dialog, "visible", false)
        }

        function test_escapeCancels() {
            const before = Board.store.count
            openAdd()
            typeInto("titleField", "Nope")
            typeInto("srcField", "/tmp/nope.wav")
            keyClick(Qt.Key_Escape)

            tryCompare(sheet, "visible", false)
            compare(savedSpy.count, 0)
            compare(Board.store.count, before)
        }

        function test_editShowsTheRecordAndSavesIt() {
            // A sound of this test's own, so other tests' records stay as they are.
            sheet.draft.startAdd()
            sheet.draft.title = "Gong"
            sheet.draft.src = "/tmp/gong.wav"
            sheet.draft.type = 6
            verify(sheet.draft.save())
            const id = lastRowId()

            sheet.openEdit(id)
            tryCompare(sheet, "opened", true)
            compare(part("editorTitle").text, "编辑音效")
            compare(part("titleField").text, "Gong")
            compare(part("srcField").text, "/tmp/gong.wav")
            compare(part("categoryPicker").currentIndex, 5)
            typeInto("titleField", "Big gong")
            mouseClick(part("saveButton"))

            tryCompare(sheet, "visible", false)
            compare(titleOfRow(Board.store.rowOfId(id)), "Big gong")
        }

        function test_fileChooserFillsSoundAndTitle() {
            openAdd()
            verify(!findChild(sheet, "fileDialog"), "built on first use")
            mouseClick(part("chooseFileButton"))
            // No portal answers here: the platform's dialog stands in.
            tryVerify(() => findChild(sheet, "fileDialog"))
            const chooser = part("fileDialog")
            compare(chooser.nameFilters, sheet.draft.fileNameFilters)
            verify(chooser.options & FileDialog.HideNameFilterDetails)
            tryCompare(chooser, "visible", true)
            // The chooser only takes a file that is there: this test file. Its
            // confirmation is played by signal, since the chooser's own file
            // list fills in the background.
            const file = Qt.resolvedUrl("tst_MusicEdit.qml")
            chooser.selectedFile = file
            compare(chooser.selectedFile, file)
            chooser.accepted()
            chooser.close()
            tryCompare(chooser, "visible", false)
            compare(part("srcField").text, file.toString().replace("file://", ""))
            compare(part("titleField").text, "tst_MusicEdit")
        }

        // The library's stand-in has marked X0000017's file as missing: its
        // editor offers to point it at the file's new place; a sound whose
        // file plays offers nothing of the kind.
        function test_relocateIsOfferedForAFileThatIsGone_data() {
            return [
                { tag: "missing file", id: "X0000017", offered: true },
                { tag: "file that plays", id: "B0000002", offered: false },
            ]
        }

        function test_relocateIsOfferedForAFileThatIsGone(data) {
            sheet.openEdit(data.id)
            tryCompare(sheet, "opened", true)
            compare(part("fileProblemRow").visible, data.offered)
            if (!data.offered)
                return
            compare(part("fileProblem").text, "找不到音效文件")
            const relocate = part("relocateButton")
            compare(relocate.Accessible.name, "重新定位…")
            mouseClick(relocate)
            tryVerify(() => findChild(sheet, "fileDialog"))
            const chooser = part("fileDialog")
            tryCompare(chooser, "visible", true)
            const file = Qt.resolvedUrl("tst_MusicEdit.qml")
            chooser.selectedFile = file
            chooser.accepted()
            chooser.close()
            compare(part("srcField").text, file.toString().replace("file://", ""))
            // The title the sound had stays; and the new file is not known to
            // be missing.
            compare(part("titleField").text, "越界分类")
            compare(part("fileProblemRow").visible, false)
        }

        function test_colourWellOffersOpacity() {
            openAdd()
            const well = part("backcolorWell")
            verify(!findChild(well, "colorDialog"), "built on first use")
            mouseClick(well)
            const dialog = findChild(well, "colorDialog")
            verify(dialog)
            verify(dialog.options & ColorDialog.ShowAlphaChannel)
            tryCompare(dialog, "visible", true)
            dialog.selectedColor = Qt.rgba(1, 0, 0, 0.5)
            dialog.accept()
            tryCompare(dialog, "visible", false)
            compare(sheet.draft.backcolor, Qt.rgba(1, 0, 0, 0.5))
        }
    }
}

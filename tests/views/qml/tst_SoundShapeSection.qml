import QtQuick
import QtQuick.Controls
import QtTest
import Vornelle

// The editor's section for how a sound plays, reached the way a screen reader
// and a keyboard reach it: by accessible name and role, by Tab, by keys.
Item {
    id: window
    width: 800
    height: 900

    MusicEdit {
        id: sheet
    }

    TestCase {
        name: "SoundShapeSection"
        when: windowShown

        // The one test sound whose file plays (5 s of silence).
        readonly property string soundId: "B0000002"

        // The visible item with this accessible name and role, searched
        // through the sheet's items.
        function control(name, role) {
            const found = []
            // (A scroll view's content is reached both as a child and as
            // its content item.)
            const seen = new Set()
            const visit = item => {
                if (!item || !item.visible)
                    return
                if (seen.has(item))
                    return
                seen.add(item)
                if (item.Accessible && item.Accessible.name === name && item.Accessible.role === role)
                    found.push(item)
                const children = item.children || []
                for (let i = 0; i < children.length; ++i)
                    visit(children[i])
                if (item.contentItem && item.contentItem !== item)
                    visit(item.contentItem)
            }
            visit(sheet.contentItem)
            compare(found.length, 1, name + " (" + role + ") once")
            return found[0]
        }

        function openEdit() {
            verify(sheet.openEdit(soundId))
            tryCompare(sheet, "opened", true)
            // The waveform comes from the background; the times need it.
            tryVerify(() => sheet.draft.durationMs > 0, 5000)
            compare(sheet.draft.durationMs, 5000)
        }

        function initTestCase() {
            Board.state.isEditMode = true
        }

        function cleanupTestCase() {
            // Back to the file as it is, for the other pages' tests.
            sheet.draft.startEdit(soundId)
            sheet.draft.setStartText("0")
            sheet.draft.endMs = -1
            sheet.draft.gainDb = 0
            sheet.draft.loop = false
            sheet.draft.pressAgainStops = false
            sheet.draft.fadeInMs = 0
            verify(sheet.draft.save())
            Board.state.isEditMode = false
        }

        function cleanup() {
            sheet.draft.stopPreview()
            sheet.close()
            tryCompare(sheet, "visible", false)
        }

        // Every control of the section is named for a screen reader, has
        // its role, and the keyboard alone reaches it.
        function test_everyControlByNameIsReachedByTab() {
            openEdit()
            const controls = [
                control("本音效音量", Accessible.Slider),
                control("开始", Accessible.Slider),
                control("结束", Accessible.Slider),
                control("开始", Accessible.EditableText),
                control("结束", Accessible.EditableText),
                control("试听", Accessible.Button),
                control("淡入", Accessible.SpinBox),
                control("淡出", Accessible.SpinBox),
                control("循环", Accessible.CheckBox),
                control("再按一次停止", Accessible.CheckBox),
            ]
            control("波形", Accessible.Graphic)
            const reached = []
            for (let i = 0; i < 40; ++i) {
                const focused = window.Window.activeFocusItem
                for (let c = 0; c < controls.length; ++c) {
                    let item = focused
                    while (item && item !== controls[c])
                        item = item.parent
                    if (item && reached.indexOf(c) < 0)
                        reached.push(c)
                }
                keyClick(Qt.Key_Tab)
            }
            for (let c = 0; c < controls.length; ++c)
                verify(reached.indexOf(c) >= 0, controls[c].Accessible.name + " reached by Tab")
        }

        function test_volumeSliderShowsItsValue() {
            openEdit()
            const slider = control("本音效音量", Accessible.Slider)
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(sheet.draft.gainDb, 1)
            compare(findChild(sheet, "gainValue").text, "+1.0 dB")
            for (let i = 0; i < 100; ++i)
                keyClick(Qt.Key_Left)
            compare(sheet.draft.gainDb, -30)
            compare(findChild(sheet, "gainValue").text, "-30.0 dB")
        }

        // Arrow keys move a handle by 10 ms, with Shift by a second; its
        // field follows, and a time typed into a field moves its handle.
        function test_handlesNudgeAndFieldsFollow() {
            openEdit()
            const start = control("开始", Accessible.Slider)
            const startField = control("开始", Accessible.EditableText)
            const end = control("结束", Accessible.Slider)
            const endField = control("结束", Accessible.EditableText)
            compare(startField.text, "0:00.000")
            compare(endField.text, "0:05.000")

            start.forceActiveFocus()
            verify(start.activeFocus)
            keyClick(Qt.Key_Right)
            compare(startField.text, "0:00.010")
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            compare(startField.text, "0:01.010")
            keyClick(Qt.Key_Left)
            compare(sheet.draft.startMs, 1000)

            end.forceActiveFocus()
            keyClick(Qt.Key_Left, Qt.ShiftModifier)
            compare(endField.text, "0:04.000")
            compare(sheet.draft.endMs, 4000)
            // The handles stand where their times are on the waveform.
            const waveform = control("波形", Accessible.Graphic)
            fuzzyCompare(start.x + start.width / 2 - waveform.x, waveform.width * 0.2, 1)
            fuzzyCompare(end.x + end.width / 2 - waveform.x, waveform.width * 0.8, 1)

            endField.forceActiveFocus()
            endField.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of "0:03.5")
                keyClick(c)
            keyClick(Qt.Key_Tab)
            compare(sheet.draft.endMs, 3500)
            compare(endField.text, "0:03.500")
            // Nonsense is refused and the field shows the time again.
            endField.forceActiveFocus()
            endField.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of "soon")
                keyClick(c)
            keyClick(Qt.Key_Tab)
            compare(sheet.draft.endMs, 3500)
            compare(endField.text, "0:03.500")
        }

        // The waveform is drawn in full colour between the two points and
        // dimmed outside them.
        function test_waveformDimsWhatIsCutOff() {
            openEdit()
            sheet.draft.startMs = 1000
            sheet.draft.endMs = 4000
            const waveform = control("波形", Accessible.Graphic)
            waitForRendering(waveform)
            // The sheet is a popup: the window's picture holds it.
            const image = grabImage(window)
            const colourAt = fraction => {
                const at = waveform.mapToItem(window, waveform.width * fraction, waveform.height / 2)
                for (let y = Math.floor(at.y) - 2; y <= at.y + 2; ++y) {
                    // As text: the palette's colours are not of 8-bit components.
                    const pixel = String(image.pixel(Math.floor(at.x), y))
                    if (pixel === String(waveform.color))
                        return "color"
                    if (pixel === String(waveform.dimColor))
                        return "dim"
                }
                return "none"
            }
            compare(colourAt(0.1), "dim")
            compare(colourAt(0.5), "color")
            compare(colourAt(0.9), "dim")
        }

        // A handle dragged with the pointer sets its time.
        function test_dragMovesAHandle() {
            openEdit()
            const start = control("开始", Accessible.Slider)
            const waveform = control("波形", Accessible.Graphic)
            const y = start.height / 2
            mousePress(start, start.width / 2, y)
            const target = waveform.mapToItem(start, waveform.width / 2, 0).x
            mouseMove(start, target, y)
            mouseRelease(start, target, y)
            verify(Math.abs(sheet.draft.startMs - 2500) <= 20, sheet.draft.startMs)
        }

        // An end before the start is refused at save, with the reason shown
        // in the section, and nothing is written.
        function test_endBeforeStartIsRefused() {
            openEdit()
            control("开始", Accessible.Slider).forceActiveFocus()
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            const endField = control("结束", Accessible.EditableText)
            endField.forceActiveFocus()
            endField.selectAll()
            keyClick(Qt.Key_Backspace)
            keyClick("1")
            keyClick(Qt.Key_Tab)
            const problem = findChild(sheet, "optionsProblem")
            verify(problem.visible)
            compare(problem.text, "结束须在开始之后")
            verify(!sheet.draft.save())
            tryCompare(findChild(sheet, "alert"), "opened", true)
            compare(findChild(sheet, "alert").message, "结束须在开始之后")
            findChild(sheet, "alert").close()
        }

        // What is set is saved with the record and comes back on the next
        // edit.
        function test_savedOptionsComeBack() {
            openEdit()
            control("开始", Accessible.Slider).forceActiveFocus()
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
            control("结束", Accessible.Slider).forceActiveFocus()
            keyClick(Qt.Key_Left, Qt.ShiftModifier)
            const loop = control("循环", Accessible.CheckBox)
            loop.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(loop.checked)
            const again = control("再按一次停止", Accessible.CheckBox)
            again.forceActiveFocus()
            keyClick(Qt.Key_Space)
            const fadeIn = control("淡入", Accessible.SpinBox)
            fadeIn.forceActiveFocus()
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(sheet.draft.fadeInMs, 200)
            compare(fadeIn.displayText, "0.2")
            const fadeOut = control("淡出", Accessible.SpinBox)
            for (let i = 0; i < 60; ++i)
                fadeOut.increase()
            fadeOut.valueModified()
            compare(sheet.draft.fadeOutMs, 5000)
            // Enter in a time field counts the time typed and saves, as in
            // the sheet's other fields.
            const startField = control("开始", Accessible.EditableText)
            startField.forceActiveFocus()
            startField.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of "0:01")
                keyClick(c)
            keyClick(Qt.Key_Return)
            tryCompare(sheet, "visible", false)

            openEdit()
            compare(control("开始", Accessible.EditableText).text, "0:01.000")
            compare(control("结束", Accessible.EditableText).text, "0:04.000")
            verify(control("循环", Accessible.CheckBox).checked)
            verify(control("再按一次停止", Accessible.CheckBox).checked)
            compare(control("淡入", Accessible.SpinBox).value, 200)
            compare(control("淡出", Accessible.SpinBox).value, 5000)
        }

        // The preview button plays the sound as set and says how to stop it.
        function test_previewTogglesItsName() {
            openEdit()
            const button = control("试听", Accessible.Button)
            mouseClick(button)
            tryCompare(sheet.draft, "previewing", true, 5000)
            compare(button.Accessible.name, "停止试听")
            mouseClick(button)
            tryCompare(sheet.draft, "previewing", false)
            compare(button.Accessible.name, "试听")

            // Closing the sheet stops it too.
            mouseClick(button)
            tryCompare(sheet.draft, "previewing", true, 5000)
            keyClick(Qt.Key_Escape)
            tryCompare(sheet, "visible", false)
            tryCompare(sheet.draft, "previewing", false)
            verify(!Board.player.previewing)
        }
    }
}

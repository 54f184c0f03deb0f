import QtQuick
import QtTest
import Vornelle

// The window in the reader's language. Run once with LANG=zh_CN.UTF-8
// (Language::test_chinese: the texts exactly as written) and once with
// LANG=en_US.UTF-8 (Language::test_english: English, and no Chinese left on
// screen but the sounds' titles, which are the user's own).
TestCase {
    id: testCase
    name: "Language"
    when: windowShown

    Component {
        id: mainComponent
        Main {}
    }

    function makeWindow() {
        const window = createTemporaryObject(mainComponent, null)
        verify(window)
        tryVerify(() => window.active || window.visible)
        return window
    }

    function part(parent, name) {
        const found = findChild(parent, name)
        verify(found, name)
        return found
    }

    // Texts on screen and where to read them, in both languages.
    function textCases(window) {
        const sidebarRow = index => {
            const list = part(window.sidebar, "categoryList")
            tryVerify(() => list.itemAtIndex(index) !== null)
            return list.itemAtIndex(index).text
        }
        return [
            { what: "window title", read: () => window.title,
              zh: "Quedra音效大全", en: "Vornelle — Sound Effects" },
            { what: "subtitle", read: () => part(window.header, "windowSubtitle").text,
              zh: "一键即响，好声音随手可得", en: "One key, one sound: the right effect at hand" },
            { what: "sidebar toggle", read: () => part(window.header, "sidebarToggle").text,
              zh: "显示或隐藏侧边栏", en: "Show or hide the sidebar" },
            { what: "edit switch", read: () => part(window.header, "editModeSwitch").text,
              zh: "编辑", en: "Edit" },
            { what: "favourites entry", read: () => sidebarRow(0), zh: "我的收藏", en: "Favourites" },
            { what: "first category", read: () => sidebarRow(1), zh: "笑声音效", en: "Laughter" },
            { what: "last category", read: () => Board.categoryNames[16],
              zh: "倒计时音效", en: "Countdown" },
            { what: "tile action", read: () => TileLook.actionCaption(TileAction.Favorite, 0, false),
              zh: "收藏", en: "Add to favourites" },
            { what: "notice", read: () => Board.tileActions.paste("B0000001").text,
              zh: "请先剪切音效", en: "Cut a sound first" },
            { what: "notice with a title", read: () => Board.tileActions.cut("B0000001").text,
              zh: "已剪切: 哈哈大笑", en: "Cut: 哈哈大笑" },
        ]
    }

    function compareTexts(window, language) {
        compare(Qt.uiLanguage, language)
        for (const row of textCases(window))
            compare(row.read(), row[language], row.what)
    }

    // The search results' tiles: a built-in sound of the seed library under
    // its name in the reader's language, a user's sound as written, each
    // with its category, the first marked as the one Enter plays; and a
    // search that finds nothing says so.
    function compareSearch(window, language) {
        const tileTexts = row => {
            const tile = window.page.grid.itemAtIndex(row)
            verify(tile, `result ${row}`)
            const category = findChild(tile, "categoryLabel")
            return [part(tile, "title").text, category ? category.text : "", tile.isFirstMatch]
        }
        const field = window.toolBar.searchField
        field.text = language === "en" ? "laugh" : "笑声"
        tryVerify(() => window.page.searchResults.count >= 2)
        waitForRendering(window.page.grid)
        const laughter = language === "en" ? "Laughter" : "笑声音效"
        compare(tileTexts(0), ["哈哈大笑", laughter, true], "a sound of the test's own")
        compare(tileTexts(1), ["掌声雷动", laughter, false], "a user's tile")

        field.text = language === "en" ? "big laugh" : "哈哈大笑"
        tryVerify(() => window.page.searchResults.musicIdAt(0) !== "")
        const builtIn = window.page.searchResults.count - 1
        compare(window.page.searchResults.musicIdAt(builtIn), "E305CF12-06F6-5E49-B195-AE757F20B09A")
        waitForRendering(window.page.grid)
        compare(tileTexts(builtIn)[0], language === "en" ? "Big laugh" : "哈哈大笑", "a built-in tile")

        const noMatches = part(window.page, "noMatches")
        verify(!noMatches.visible)
        field.text = "xylophone"
        tryVerify(() => noMatches.visible)
        compare(noMatches.text, language === "en" ? "No sounds found" : "没有找到音效")
        field.text = ""
        verify(!noMatches.visible)
    }

    // Visible texts under root that hold Chinese once the user's own texts
    // (the sounds' titles) are taken out.
    function untranslatedTexts(root) {
        const titles = []
        for (let row = 0; row < Board.store.count; ++row)
            titles.push(Board.store.data(Board.store.index(row, 0), Store.TitleRole))
        const found = []
        const visit = item => {
            if (!item || !item.visible)
                return
            for (const property of ["text", "title", "placeholderText", "displayText"]) {
                const value = item[property]
                if (typeof value !== "string")
                    continue
                let rest = value
                for (const title of titles)
                    rest = rest.split(title).join("")
                if (/[\u3400-\u9fff\uf900-\ufaff\u3000-\u303f\uff00-\uffef]/.test(rest))
                    found.push(`${item}.${property}: ${value}`)
            }
            const children = item.children ?? []
            for (let i = 0; i < children.length; ++i)
                visit(children[i])
        }
        visit(root)
        return found
    }

    function windowRoot(window) {
        let root = window.contentItem
        while (root.parent)
            root = root.parent
        return root
    }

    function cleanup() {
        Board.state.isEditMode = false
    }

    function test_chinese() {
        const window = makeWindow()
        compareTexts(window, "zh")
        compareSearch(window, "zh")
        compare(part(window.header, "stopButton").text, "停止")
        compare(part(window.header, "searchField").placeholderText, "搜索音效")
        Board.state.isEditMode = true
        compare(part(window.header, "editModeSwitch").text, "完成编辑")
        compare(part(window.header, "addItem").text, "添加音效")
    }

    function test_english() {
        const window = makeWindow()
        compareTexts(window, "en")
        compareSearch(window, "en")
        compare(untranslatedTexts(windowRoot(window)), [])
        compare(part(window.header, "stopButton").text, "Stop")
        compare(part(window.header, "searchField").placeholderText, "Search sounds")

        Board.state.isEditMode = true
        compare(part(window.header, "editModeSwitch").text, "Done")
        compare(part(window.header, "addItem").text, "Add a sound")
        compare(untranslatedTexts(windowRoot(window)), [])

        // The editor, its validation alert, and a notice.
        window.page.openAddSheet()
        const sheet = part(window.page, "editorSheet")
        tryVerify(() => sheet.item && sheet.item.opened)
        compare(part(sheet.item, "categoryPicker").displayText, "Laughter")
        sheet.item.save()
        const alert = part(sheet.item, "alert")
        tryVerify(() => alert.opened)
        compare(alert.message, "Please enter a title")
        compare(untranslatedTexts(windowRoot(window)), [])
        alert.close()
        sheet.item.close()
        tryVerify(() => !window.page.isEditingMusic)

        window.page.runTileAction(TileAction.Cut, "B0000001")
        tryVerify(() => window.noticeOverlay.shown)
        compare(untranslatedTexts(windowRoot(window)), [])
        window.noticeOverlay.finish()

        // The delete confirmation names the sound: the rest is English.
        window.page.runTileAction(TileAction.Delete, "B0000002")
        const confirmation = window.page.deleteConfirmation
        tryVerify(() => confirmation && confirmation.opened)
        compare(untranslatedTexts(windowRoot(window)), [])
        confirmation.reject()
    }
}

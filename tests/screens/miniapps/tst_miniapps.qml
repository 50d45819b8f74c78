import QtQuick
import QtTest
import QtQuick.Controls
import Tovanir.Common
import Tovanir.MiniApps
import Tovanir.Testing
import "../shared"

ScreenTestCase {
    id: test
    name: "MiniApps"
    width: 520
    height: 900

    Component {
        id: tabComponent
        MiniAppsTab {
            anchors.fill: parent
        }
    }

    MiniAppList {
        id: apps
    }

    // Makes a mini app through the same editor the sheet uses; returns its id.
    Component {
        id: editorComponent
        MiniAppEditor {}
    }
    function makeApp(name, prompt, kinds, titles) {
        const editor = createTemporaryObject(editorComponent, test, { appId: "" })
        editor.name = name
        editor.prompt = prompt
        for (let i = 0; i < kinds.length; ++i) {
            editor.addField(kinds[i])
            editor.setFieldTitle(i, titles[i])
        }
        return editor.save()
    }

    function init() {
        Testing.resetStandIn()
        Testing.storeAPIKey("sk-standin")
    }

    function cleanup() {
        for (const id of apps.rows.map(row => row.id))
            apps.deleteApp(id)
        Testing.removeAPIKey()
    }

    // The texts as the screens show them in the language of the run.
    readonly property string miniApp: qsTranslate("MiniAppEditor", "Mini app")
    readonly property string tooLarge: qsTranslate("FileImport", "That file is too large: 25 MB at most.")
    function summary(questions, images) {
        const parts = [questions === 1 ? qsTranslate("MiniAppList", "1 question")
                                       : qsTranslate("MiniAppList", "%n questions", "", questions)]
        if (images === 1)
            parts.push(qsTranslate("MiniAppList", "1 image"))
        return parts.join(qsTranslate("MiniAppList", " · "))
    }

    // Types the text key by key, as a person would.
    function type(text) {
        for (const c of text)
            keyClick(c === " " ? Qt.Key_Space : c)
    }

    // Sheets and dialogs live on the window's overlay, where items made by repeaters are
    // reached only through the visual tree.
    function find(name, root) {
        return findChild(root ?? test, name) ?? findChild(Overlay.overlay, name)
    }

    function waitFor(name, root) {
        tryVerify(() => find(name, root) !== null && find(name, root).visible, 5000, name + " shows")
        return find(name, root)
    }

    function openTab() {
        const tab = createTemporaryObject(tabComponent, test)
        waitForRendering(tab)
        return tab
    }

    function openRunner(tab, name) {
        mouseClick(waitFor("miniAppRow-" + name, tab))
        tryVerify(() => tab.depth === 2 && !tab.busy, 5000, "the run screen is pushed")
        return tab.currentItem
    }

    function clickButton(item) {
        verify(item, "the button exists")
        tryVerify(() => item.visible && item.enabled, 5000, item.objectName + " can be clicked")
        mouseClick(item)
    }

    function confirm(dialog) {
        tryVerify(() => dialog.opened, 5000, dialog.objectName + " opens")
        clickButton(find("confirmButton", dialog))
    }

    function test_emptyListThenNewMiniAppWithoutNameOpensItsRunScreen() {
        const tab = openTab()
        verify(waitFor("emptyMiniApps", tab))
        Testing.screenshot(tab, "miniapps-empty")

        mouseClick(find("newMiniApp", tab))
        const save = waitFor("editorSave", tab)
        verify(!save.enabled, "nothing to save yet")
        const prompt = find("promptArea", tab)
        prompt.forceActiveFocus()
        type("Summarise this")
        verify(save.enabled)
        mouseClick(save)

        tryVerify(() => tab.depth === 2 && !tab.busy, 5000, "the new mini app's run screen opens")
        compare(tab.currentItem.title, miniApp)
        compare(apps.rows.length, 1)
        compare(apps.rows[0].name, miniApp)
        compare(apps.rows[0].summary, summary(0, 0))
    }

    function test_saveStaysDisabledForABlankPrompt() {
        const tab = openTab()
        mouseClick(find("newMiniApp", tab))
        const save = waitFor("editorSave", tab)
        find("nameField", tab).forceActiveFocus()
        type("Letters")
        find("promptArea", tab).forceActiveFocus()
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Space)
        verify(find("promptArea", tab).length > 0)
        verify(!save.enabled, "a prompt of spaces and line breaks cannot be saved")

        mouseClick(find("editorCancel", tab))
        confirm(find("discardDialog", tab))
        tryVerify(() => find("editorSave", tab) === null || !find("editorSave", tab).visible)
        compare(apps.rows.length, 0, "discarded")
    }

    function test_addQuestion_data() {
        return [
            { tag: "brackets and a line feed are removed", prompt: "", typed: "[Tone]\n", expected: "[[[Tone]]]" },
            { tag: "no empty line after a line feed", prompt: "Write this:\n", typed: "Topic", expected: "Write this:\n[[[Topic]]]" },
            { tag: "own line after text", prompt: "Write this:", typed: "  Topic\t", expected: "Write this:\n[[[Topic]]]" },
            { tag: "nothing left adds nothing", prompt: "Write this:", typed: " [ ]\n ", expected: "Write this:" },
        ]
    }

    function test_addQuestion(data) {
        const tab = openTab()
        mouseClick(find("newMiniApp", tab))
        const prompt = waitFor("promptArea", tab)
        prompt.text = data.prompt
        mouseClick(find("addQuestion", tab))
        const dialog = find("addQuestionDialog", tab)
        tryVerify(() => dialog.opened)
        compare(find("questionField", tab).text, "", "the question starts empty")
        find("questionField", tab).text = data.typed
        mouseClick(find("questionAdd", tab))
        tryVerify(() => !dialog.visible)
        compare(prompt.text, data.expected)
        const expectedQuestion = data.expected.includes("[[[")
        compare(find("noQuestions", tab).visible, !expectedQuestion, "the question list follows the prompt")
    }

    function test_fieldWithABlankTitleIsSavedEmpty() {
        const tab = openTab()
        mouseClick(find("newMiniApp", tab))
        waitFor("editorSave", tab)
        find("nameField", tab).forceActiveFocus()
        type("Photo check")
        find("promptArea", tab).text = "Look at this"
        const add = find("addField", tab)
        mouseClick(add)
        const imageItem = find("addImageField", tab)
        tryVerify(() => find("addFieldMenu", tab).opened)
        mouseClick(imageItem)
        const title = waitFor("fieldTitle-0", tab)
        title.forceActiveFocus()
        type("   ")
        mouseClick(find("editorSave", tab))

        tryVerify(() => tab.depth === 2 && !tab.busy)
        compare(apps.rows[0].summary, summary(0, 1))
        verify(waitFor("field-" + qsTranslate("MiniAppRunner", "Image"), tab), "an untitled image field is headed Image")
        Testing.screenshot(tab, "miniapps-runner-empty")
    }

    function test_runWithAnswersAFileAndAnImageThenReadTheRawJSON() {
        makeApp("Letter", "Write a cover letter for this job:\n[[[Job posting]]]\nIn this tone:\n[[[Tone]]]",
                ["file", "image"], ["Résumé", "Portrait"])
        const tab = openTab()
        const page = openRunner(tab, "Letter")
        const job = waitFor("answer-Job posting", tab)
        job.forceActiveFocus()
        type("Baker")
        page.importInto(waitFor("field-Résumé", tab).fieldId, [Testing.makeFile("cv.txt", "Ten years of bread.")], false)
        page.importInto(waitFor("field-Portrait", tab).fieldId, [Testing.makeImage("me.png", 300, 200)], true)
        tryVerify(() => find("removeFile-cv.txt", tab) !== null, 5000, "the text file is listed")
        tryVerify(() => find("removeFile-photo-1.jpg", tab) !== null, 10000, "the photo is listed under its picked name")
        compare(find("answer-Job posting", tab), job, "the answer's field outlives the files coming in")
        verify(job.activeFocus, "and keeps the focus")
        compare(job.text, "Baker")

        mouseClick(find("runButton", tab))
        const rawRequest = waitFor("rawRequestButton", tab)
        tryVerify(() => find("replyText", tab) && find("replyText", tab).text.length > 0, 15000, "the result shows")
        const flick = find("runnerFlick", tab)
        tryVerify(() => flick.contentY > 0, 5000, "the screen scrolls to the result")
        wait(400) // the scroll's animation ends before the picture
        Testing.screenshot(tab, "miniapps-runner-result")

        flick.contentY = 0
        waitForRendering(flick)
        mouseClick(rawRequest)
        const raw = waitFor("rawText", tab)
        tryVerify(() => find("rawJSONSheet", tab).opened)
        tryVerify(() => raw.text.includes("Baker") && raw.text.includes("Ten years of bread."), 5000,
                  "the request holds the answer and the file")
        verify(raw.text.includes("…"), "the photo's data is shortened")
        Testing.screenshot(tab, "miniapps-raw-request")
        mouseClick(find("rawResponseTab", tab))
        tryVerify(() => raw.text.includes("\"output\""), 5000, "the response shows")
        Testing.screenshot(tab, "miniapps-raw-response")
        mouseClick(find("rawCopy", tab))
        tryVerify(() => Testing.clipboardText().includes("\"output\""), 5000, "Copy puts the response on the clipboard")
        mouseClick(find("rawClose", tab))
        compare(find("answer-Job posting", tab), job, "the run's end leaves the answer's field in place")
    }

    function test_aFailedRunOffersRetryAndANewKey() {
        Testing.script({ faults: [{ route: "create", count: 2, status: 401,
                                    body: '{"error":{"message":"Incorrect API key provided.","type":"invalid_request_error","code":"invalid_api_key"}}' }] })
        makeApp("Haiku", "A haiku", [], [])
        const tab = openTab()
        openRunner(tab, "Haiku")
        mouseClick(find("runButton", tab))
        const retry = waitFor("retryButton", tab)
        tryVerify(() => find("errorText", tab).text.includes("Incorrect API key"), 10000)
        compare(Testing.requestCount("POST", "/v1/responses"), 1)
        mouseClick(retry)
        tryVerify(() => Testing.requestCount("POST", "/v1/responses") === 2, 10000, "Retry sends the run again")
        const update = waitFor("updateKeyButton", tab)
        verify(SettingsStore.apiKey !== "")
        mouseClick(update)
        tryCompare(SettingsStore, "apiKey", "", 5000, "Update API key forgets the key")
    }

    function test_aMillionCharacterStringOpensShortened() {
        Testing.script({ endings: [{ metadata: { picture: "A".repeat(1000000) } }] })
        makeApp("Big", "Big answer", [], [])
        const tab = openTab()
        openRunner(tab, "Big")
        mouseClick(find("runButton", tab))
        mouseClick(waitFor("rawResponseButton", tab))
        const raw = waitFor("rawText", tab)
        tryVerify(() => raw.text.includes("\u2026 1000000 characters"), 5000, "the long string is shortened")
        verify(raw.text.length < 100000, "and the text is far shorter than the string")
        mouseClick(find("rawClose", tab))
    }

    function test_rawResponseArrivesWhileTheViewerIsOpen() {
        Testing.script({ pollsUntilDone: 3 })
        makeApp("Slow", "Take your time", [], [])
        const tab = openTab()
        const page = openRunner(tab, "Slow")
        mouseClick(find("runButton", tab))
        mouseClick(waitFor("rawRequestButton", tab))
        mouseClick(waitFor("rawResponseTab", tab))
        const empty = waitFor("rawEmpty", tab)
        compare(empty.title, qsTranslate("RawJSONView", "Waiting for the response…"))
        tryVerify(() => find("rawText", tab).text.includes("\"output\""), 20000, "the response shows by itself")
        mouseClick(find("rawClose", tab))
    }

    function test_startOverFollowsTheAnswersAndClearsThem() {
        makeApp("Poem", "A poem about [[[Subject]]]", [], [])
        const tab = openTab()
        openRunner(tab, "Poem")
        const startOver = waitFor("startOverButton", tab)
        verify(!startOver.enabled, "nothing to clear")
        const answer = find("answer-Subject", tab)
        answer.forceActiveFocus()
        type("  ")
        keyClick(Qt.Key_Return)
        verify(!startOver.enabled, "a blank answer is nothing to clear")
        type("rain")
        tryVerify(() => startOver.enabled)
        mouseClick(startOver)
        confirm(find("startOverDialog", tab))
        tryCompare(answer, "text", "")
        verify(!startOver.enabled)
    }

    function test_aTooLargeFileIsRefusedForFourSeconds() {
        makeApp("Reader", "Read it", ["file"], ["Document"])
        const tab = openTab()
        const page = openRunner(tab, "Reader")
        const problem = find("problemText", tab)
        page.importInto(waitFor("field-Document", tab).fieldId, [Testing.makeFile("huge.pdf", "", 25 * 1024 * 1024 + 1)], false)
        tryCompare(problem, "text", tooLarge)
        verify(problem.visible)
        wait(2500)
        compare(problem.text, tooLarge, "still shown")
        tryCompare(problem, "text", "", 3000, "gone after four seconds")
        verify(!problem.visible)
        compare(find("removeFile-huge.pdf", tab), null, "nothing was added")
    }

    function test_deletingFromTheEditorOnTheRunScreenReturnsToTheList() {
        makeApp("Doomed", "Say goodbye to [[[Whom]]] in [[[Language]]]", ["image", "file"], ["Their photo", ""])
        const tab = openTab()
        openRunner(tab, "Doomed")
        mouseClick(waitFor("runnerEdit", tab))
        waitFor("question-Language", tab)
        tryVerify(() => find("miniAppEditor", tab).opened, 5000, "the editor is in place")
        Testing.screenshot(tab, "miniapps-editor")
        const flick = find("editorFlick", tab)
        flick.contentY = flick.contentHeight - flick.height
        waitForRendering(flick)
        mouseClick(waitFor("editorDelete", tab))
        confirm(find("editorDeleteDialog", tab))
        tryVerify(() => tab.depth === 1 && !tab.busy, 5000, "back on the list")
        compare(apps.rows.length, 0)
        verify(waitFor("emptyMiniApps", tab))
    }

    function test_listNewestFirstAndDeleteWithTheKey() {
        makeApp("First", "One [[[a]]]", [], [])
        makeApp("Second", "Two [[[a]]] [[[b]]]", ["image"], [""])
        Testing.script({ pollsUntilDone: 100000 })
        makeApp("Third", "Three", ["file", "file"], ["", ""])
        const tab = openTab()
        compare(apps.rows.map(row => row.name), ["Third", "Second", "First"])
        compare(apps.rows[1].summary, summary(2, 1))
        openRunner(tab, "Third")
        mouseClick(find("runButton", tab))
        waitFor("stopButton", tab)
        mouseClick(find("runnerBack", tab))
        tryVerify(() => tab.depth === 1 && !tab.busy)
        tryVerify(() => apps.rows[0].running)
        verify(waitFor("runningSpinner", find("miniAppRow-Third", tab)), "the running mini app shows a spinner")
        waitForRendering(tab)
        Testing.screenshot(tab, "miniapps-list")

        const rows = find("miniAppRows", tab)
        rows.forceActiveFocus()
        rows.currentIndex = 2
        keyClick(Qt.Key_Delete)
        confirm(find("deleteMiniAppDialog", tab))
        tryCompare(apps.rows, "length", 2)
        compare(apps.rows.map(row => row.name), ["Third", "Second"])
    }
}

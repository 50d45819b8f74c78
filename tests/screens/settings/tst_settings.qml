import QtQuick
import QtTest
import Tovanir.Common
import Tovanir.Root
import Tovanir.Testing
import "../shared"

// The Settings tab over the real settings store and the stand-in.
ScreenTestCase {
    id: test
    name: "Settings"

    property var root: null
    readonly property string defaultTextModel: SettingsStore.textModel

    Component {
        id: rootView
        RootView {
            anchors.fill: parent
        }
    }

    // The key checks are worded by the settings store.
    function tr(text) {
        return Testing.translated("SettingsStore", text)
    }

    function openSettings(key) {
        Testing.storeAPIKey(key)
        root = createTemporaryObject(rootView, test)
        keySequence("Ctrl+3")
        const view = findChild(root, "settingsView")
        tryVerify(() => view.visible, 2000, "Ctrl+3 shows Settings")
        return view
    }

    function typeInto(field, text) {
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const character of text)
            keyClick(character)
    }

    function confirm(dialogName) {
        const dialog = findChild(root, dialogName)
        tryVerify(() => dialog.opened, 2000)
        mouseClick(findChild(dialog.footer, "confirmButton"))
    }

    function cleanup() {
        Testing.resetStandIn()
        SettingsStore.setTextModel(defaultTextModel)
        if (SettingsStore.groqKey !== "")
            Testing.removeGroqKey()
        if (SettingsStore.apiKey !== "")
            Testing.removeAPIKey()
    }

    function test_storedKeysAreMasked_data() {
        return [
            { tag: "12 characters", key: "sk-abcdefghi", masked: "\u2022".repeat(12) },
            { tag: "40 characters", key: "sk-proj-0123456789abcdefghijklmnopqrWXYZ", masked: "sk-proj\u2026WXYZ" },
        ]
    }

    function test_storedKeysAreMasked(data) {
        // Any answer but a refusal or none keeps the key, which lets any key be stored here.
        Testing.script({ faults: [{ route: "models", status: 500 }] })
        openSettings(data.key)
        compare(findChild(root, "openAIKeyRow").value, data.masked)
    }

    function test_aGroqKeyIsCheckedSavedAndRemoved() {
        openSettings("sk-standin")
        const field = findChild(root, "groqKeyField")
        const problem = findChild(root, "groqProblemLabel")

        typeInto(field, "gsk_refused")
        keyClick(Qt.Key_Return)
        tryCompare(problem, "text", tr("Groq rejected this API key."), 5000)
        compare(SettingsStore.groqKey, "")

        typeInto(field, " gsk_standin ")
        mouseClick(findChild(root, "saveGroqKeyButton"))
        tryCompare(SettingsStore, "groqKey", "gsk_standin", 5000)
        const row = findChild(root, "groqKeyRow")
        verify(row.visible && !field.visible, "the saved key replaces the entry field")
        compare(row.value, "\u2022".repeat(11))
        verify(findChild(root, "versionRow").value.startsWith("0.1.0 ("))
        waitForRendering(root)
        Testing.screenshot(root, "settings")

        mouseClick(findChild(root, "changeGroqKeyButton"))
        confirm("confirmGroqKeyChange")
        tryCompare(SettingsStore, "groqKey", "", 5000)
        verify(field.visible, "the entry field is back")
        compare(field.text, "", "nothing typed earlier comes back")
        verify(!problem.visible, "the old error is gone")
        compare(SettingsStore.apiKey, "sk-standin", "the OpenAI key stays")
    }

    function test_anOpenAIKeyInTheGroqFieldIsNotSent() {
        openSettings("sk-standin")
        typeInto(findChild(root, "groqKeyField"), "sk-standin")
        keyClick(Qt.Key_Return)
        compare(findChild(root, "groqProblemLabel").text,
                Testing.translated("KeyEntry", "That looks like an OpenAI API key. Groq uses its own, which start with %1.").arg("gsk_"))
        wait(200)
        compare(Testing.requestCount("GET", "/openai/v1/models"), 0)
        compare(SettingsStore.groqKey, "")
    }

    function test_aGroqKeyWithAControlCharacterIsRefusedUnsent_data() {
        return [
            { tag: "line feed", key: "gsk_stand\nin" },
            { tag: "carriage return", key: "gsk_stand\rin" },
            { tag: "delete", key: "gsk_stand\u007fin" },
        ]
    }

    function test_aGroqKeyWithAControlCharacterIsRefusedUnsent(data) {
        openSettings("sk-standin")
        // Typing cannot enter a control character; a pasted or dragged key can.
        findChild(root, "groqKeyEntry").draft = data.key
        mouseClick(findChild(root, "saveGroqKeyButton"))
        tryCompare(findChild(root, "groqProblemLabel"), "text",
                   tr("An API key can't contain line breaks or other control characters."), 5000)
        compare(Testing.requestCount("GET", "/openai/v1/models"), 0, "the key was not sent")
        compare(SettingsStore.groqKey, "")
    }

    function test_anUnreachableGroqSaysSo() {
        openSettings("sk-standin")
        Testing.script({ faults: [{ route: "groq-models", drop: true, count: 2 }] })
        typeInto(findChild(root, "groqKeyField"), "gsk_standin")
        keyClick(Qt.Key_Return)
        tryCompare(findChild(root, "groqProblemLabel"), "text",
                   tr("Couldn't reach Groq. Check your connection and try again."), 5000)
        compare(SettingsStore.groqKey, "")
    }

    function chooseCustomModel(picker, typed) {
        const box = findChild(picker, "modelBox")
        box.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryVerify(() => box.popup.opened, 2000, "the model menu opens from the keyboard")
        const list = box.popup.contentItem
        const custom = list.itemAtIndex(box.count - 1)
        compare(custom.text, Testing.translated("ModelPicker", "Custom…"))
        mouseClick(custom)
        const dialog = findChild(picker, "customModelDialog")
        tryVerify(() => dialog.opened, 2000)
        const field = findChild(dialog, "customModelField")
        tryVerify(() => field.activeFocus, 2000, "the model field is ready for typing")
        for (const character of typed)
            keyClick(character)
        return dialog
    }

    function test_aCustomModelIsStoredTrimmedAndListedFirst() {
        openSettings("sk-standin")
        const picker = findChild(root, "textModelPicker")
        let dialog = chooseCustomModel(picker, "  my-model-1 ")
        waitForRendering(root)
        Testing.screenshot(root, "custom-model")
        mouseClick(findChild(dialog.footer, "saveCustomModelButton"))
        tryCompare(SettingsStore, "textModel", "my-model-1", 2000)
        compare(SettingsStore.textModels[0], "my-model-1")
        compare(findChild(picker, "modelBox").displayText, "my-model-1")

        dialog = chooseCustomModel(picker, "   ")
        keyClick(Qt.Key_Return)
        tryVerify(() => !dialog.visible, 2000)
        compare(SettingsStore.textModel, "my-model-1", "a blank identifier changes nothing")
    }

    function test_removingTheOpenAIKeyReturnsToOnboarding() {
        openSettings("sk-standin")
        mouseClick(findChild(root, "changeOpenAIKeyButton"))
        confirm("confirmKeyChange")
        tryCompare(SettingsStore, "apiKey", "", 5000)
        tryVerify(() => findChild(root, "keyField") !== null, 2000, "onboarding is back")
    }
}

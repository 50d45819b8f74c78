import QtQuick
import QtTest
import Tovanir.Common
import Tovanir.Root
import Tovanir.Testing
import "../shared"

// The onboarding screen in front of the tabs. This file runs first in its program, so the one
// blob clean-up of the launch is still ahead of it.
ScreenTestCase {
    id: test
    name: "Onboarding"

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

    function typeKey(root, key) {
        const field = findChild(root, "keyField")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Backspace)
        for (const character of key)
            keyClick(character)
    }

    function cleanup() {
        Testing.resetStandIn()
        if (SettingsStore.apiKey !== "")
            Testing.removeAPIKey()
    }

    function test_aKeyIsCheckedStoredTrimmedAndOpensTheTabsOnce() {
        const blob = "0A7C55D6-0C4B-4B0B-9D2E-2A8F6C1E0B11.png"
        Testing.writeBlob(blob)
        const root = createTemporaryObject(rootView, test)
        const button = findChild(root, "continueButton")
        verify(findChild(root, "keyField").activeFocus, "the key field is ready for typing")
        waitForRendering(root)
        Testing.screenshot(root, "onboarding")

        typeKey(root, "   ")
        verify(!button.enabled, "Continue stays off for a key of spaces")

        // A refused key: the message under the field, nothing stored, nothing loaded.
        typeKey(root, "sk-not-a-real-key")
        verify(button.enabled)
        keyClick(Qt.Key_Return)
        const problem = findChild(root, "problemLabel")
        tryCompare(problem, "text", tr("OpenAI rejected this API key."), 5000)
        tryVerify(() => button.enabled, 5000, "Continue comes back once the check is done")
        waitForRendering(root)
        Testing.screenshot(root, "onboarding-problem")
        compare(SettingsStore.apiKey, "")
        verify(!ChatStore.loaded, "nothing is loaded while onboarding shows")
        compare(Testing.blobNames(), [blob], "nothing is cleaned up while onboarding shows")

        // Accepted with the spaces around it trimmed: the tabs, one start-up, the clean-up.
        typeKey(root, "  sk-standin \t")
        mouseClick(button)
        tryCompare(SettingsStore, "apiKey", "sk-standin", 5000)
        tryVerify(() => findChild(root, "appTabs") !== null, 5000, "the tabs replace onboarding")
        verify(ChatStore.loaded, "showing the tabs started the app up")
        compare(Testing.blobNames(), [], "the launch's clean-up removed the blob nothing refers to")
    }

    function test_anUnreachableServiceSaysSo() {
        const root = createTemporaryObject(rootView, test)
        // Dropped twice, because Qt sends a request once more when its connection drops.
        Testing.script({ faults: [{ route: "models", drop: true, count: 2 }] })
        typeKey(root, "sk-standin")
        mouseClick(findChild(root, "continueButton"))
        tryCompare(findChild(root, "problemLabel"), "text",
                   tr("Couldn't reach OpenAI. Check your connection and try again."), 5000)
        compare(SettingsStore.apiKey, "")
    }

    function test_theCheckRunsOnceWhateverIsPressed() {
        const root = createTemporaryObject(rootView, test)
        Testing.script({ faults: [{ route: "models", delayMs: 1500 }] })
        typeKey(root, "sk-standin")
        const button = findChild(root, "continueButton")
        keyClick(Qt.Key_Return)
        verify(!button.enabled, "Continue is off while the key is checked")
        keyClick(Qt.Key_Return)
        mouseClick(button)
        tryCompare(SettingsStore, "apiKey", "sk-standin", 5000)
        compare(Testing.requestCount("GET", "/v1/models"), 1)
    }

    function test_aKeyWithAControlCharacterIsRefusedUnsent_data() {
        return [
            { tag: "line feed", key: "sk-stand\nin" },
            { tag: "tab", key: "sk-stand\tin" },
            { tag: "escape", key: "sk-stand\u001bin" },
        ]
    }

    function test_aKeyWithAControlCharacterIsRefusedUnsent(data) {
        const root = createTemporaryObject(rootView, test)
        // Typing cannot enter a control character; a pasted or dragged key can.
        findChild(root, "keyEntry").draft = data.key
        const button = findChild(root, "continueButton")
        verify(button.enabled)
        mouseClick(button)
        tryCompare(findChild(root, "problemLabel"), "text",
                   tr("An API key can't contain line breaks or other control characters."), 5000)
        verify(button.enabled, "Continue is back for a corrected key")
        compare(Testing.requestCount("GET", "/v1/models"), 0, "the key was not sent")
        compare(SettingsStore.apiKey, "")
    }
}

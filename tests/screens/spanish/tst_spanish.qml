import QtQuick
import QtTest
import Tovanir.Common
import Tovanir.Root
import Tovanir.Testing
import "../shared"

// The screens under LANGUAGE=es: every text a person reads is Spanish.
ScreenTestCase {
    id: test
    name: "Spanish"

    Component {
        id: rootView
        RootView {
            anchors.fill: parent
        }
    }

    function texts(item) {
        let found = []
        if (item.text !== undefined && typeof item.text === "string" && item.visible)
            found.push(item.text)
        const children = item.children ?? []
        for (let i = 0; i < children.length; ++i)
            found = found.concat(texts(children[i]))
        return found
    }

    function cleanup() {
        if (SettingsStore.apiKey !== "")
            Testing.removeAPIKey()
    }

    function test_onboardingTabsAndSettingsAreInSpanish() {
        const root = createTemporaryObject(rootView, test)
        let shown = texts(root)
        verify(shown.includes("Te damos la bienvenida a Tovanir Chat"), shown.join(" | "))
        verify(shown.includes("Continuar"), shown.join(" | "))
        verify(shown.includes("Consigue una clave de API"), shown.join(" | "))

        Testing.storeAPIKey("sk-standin")
        tryVerify(() => findChild(root, "appTabs") !== null, 5000)
        keySequence("Ctrl+3")
        tryVerify(() => findChild(root, "settingsView").visible, 2000)
        shown = texts(root)
        for (const text of ["Chat", "Miniapps", "Ajustes", "Modelos", "Modelo de texto", "Modelo de imagen",
                            "Voz a texto", "Clave de API de OpenAI", "Cambiar clave de API", "Acerca de", "Versión"])
            verify(shown.includes(text), text + " in " + shown.join(" | "))
        Testing.removeAPIKey()
    }

    // The key checks are worded by the settings store, in Spanish on both screens that take a key.
    function test_keyProblemsAreInSpanish() {
        const root = createTemporaryObject(rootView, test)
        const entry = findChild(root, "keyEntry")
        const problem = findChild(root, "problemLabel")
        entry.draft = "sk-not-a-real-key"
        mouseClick(findChild(root, "continueButton"))
        tryCompare(problem, "text", "OpenAI ha rechazado esta clave de API.", 5000)
        entry.draft = "sk-stand\nin"
        mouseClick(findChild(root, "continueButton"))
        tryCompare(problem, "text", "Una clave de API no puede contener saltos de línea ni otros caracteres de control.", 5000)

        Testing.storeAPIKey("sk-standin")
        tryVerify(() => findChild(root, "appTabs") !== null, 5000)
        keySequence("Ctrl+3")
        tryVerify(() => findChild(root, "settingsView").visible, 2000)
        findChild(root, "groqKeyEntry").draft = "gsk_stand\tin"
        mouseClick(findChild(root, "saveGroqKeyButton"))
        tryCompare(findChild(root, "groqProblemLabel"), "text",
                   "Una clave de API no puede contener saltos de línea ni otros caracteres de control.", 5000)
    }
}

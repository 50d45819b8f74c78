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
}

import QtQuick
import QtTest
import Tovanir.Common
import Tovanir.Root
import Tovanir.Testing
import "../shared"

ScreenTestCase {
    id: test
    name: "RootTabs"

    Component {
        id: rootView
        RootView {
            anchors.fill: parent
        }
    }

    function test_startUpWaitsForAKeyThenRunsWhenTheTabsShow() {
        Testing.writeBlob("0A7C55D6-0C4B-4B0B-9D2E-2A8F6C1E0B11.png")
        createTemporaryObject(rootView, test)
        compare(Testing.blobNames().length, 1, "nothing is cleaned up while onboarding shows")
        Testing.storeAPIKey("sk-standin")
        tryVerify(() => Testing.blobNames().length === 0, 5000, "the clean-up runs once the tabs show")
        Testing.removeAPIKey()
    }

    function test_theStoredTabIsRestored_data() {
        return [
            { tag: "settings", stored: "settings", shown: AppTab.Settings },
            { tag: "miniApps", stored: "miniApps", shown: AppTab.MiniApps },
            { tag: "chat", stored: "chat", shown: AppTab.Chat },
            { tag: "unknown value", stored: "photos", shown: AppTab.Chat },
            { tag: "empty", stored: "", shown: AppTab.Chat },
        ]
    }

    function test_theStoredTabIsRestored(data) {
        Testing.storeAPIKey("sk-standin")
        Testing.setPreference("tab", data.stored)
        const root = createTemporaryObject(rootView, test)
        tryVerify(() => findChild(root, "appTabs") !== null, 5000)
        compare(findChild(root, "tabPages").currentIndex, data.shown)
        compare(findChild(root, "tabBar").currentIndex, data.shown)
        Testing.removeAPIKey()
    }

    function test_tabsSwitchWithControlNumberKeysAndAreRemembered() {
        Testing.storeAPIKey("sk-standin")
        Testing.setPreference("tab", "chat")
        let root = createTemporaryObject(rootView, test)
        tryVerify(() => findChild(root, "appTabs") !== null, 5000)
        keySequence("Ctrl+2")
        compare(findChild(root, "tabPages").currentIndex, AppTab.MiniApps)
        keySequence("Ctrl+3")
        verify(findChild(root, "settingsView").visible)
        // Gone before the next one opens, or both would claim the same shortcuts.
        root.destroy()
        wait(10)
        root = createTemporaryObject(rootView, test)
        tryVerify(() => findChild(root, "appTabs") !== null, 5000)
        verify(findChild(root, "settingsView").visible, "the next launch opens on Settings")
        keySequence("Ctrl+1")
        compare(findChild(root, "tabPages").currentIndex, AppTab.Chat)
        compare(findChild(root, "tabBar").currentIndex, AppTab.Chat)
        Testing.removeAPIKey()
    }
}

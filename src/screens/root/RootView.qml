import QtQuick
import QtQuick.Controls.Material
import Tovanir.Common

// The window's content: the onboarding screen while no OpenAI key is stored, the tabs
// otherwise. The tabs come back on the tab that was selected when the key was removed. Each is
// loaded from its file when it is shown, so the welcome screen starts without the tabs' screens
// and what they load (the camera, the file dialogs, the image formats).
Item {
    id: root

    // The Material colours on the content itself, so it looks the same in any window that
    // hosts it (the app's, a test's).
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.primaryText

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Loader {
        anchors.fill: parent
        source: SettingsStore.apiKey === "" ? "qrc:/Tovanir/Settings/OnboardingView.qml" : "qrc:/Tovanir/Root/AppTabs.qml"
    }
}

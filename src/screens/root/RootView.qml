import QtQuick
import Tovanir.Common

// Not `pragma ComponentBehavior: Bound`: in Qt 6.4 a Loader makes its item in a context of its
// own, where a bound component refuses to be made.

// The window's content: the onboarding screen while no OpenAI key is stored, the tabs
// otherwise. The tabs come back on the tab that was selected when the key was removed. Each is
// loaded from its file when it is shown, so the welcome screen starts without the tabs' screens
// and what they load (the camera, the file dialogs, the image formats).
Item {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Loader {
        anchors.fill: parent
        source: SettingsStore.apiKey === "" ? "qrc:/Tovanir/Settings/OnboardingView.qml" : "qrc:/Tovanir/Root/AppTabs.qml"
    }
}

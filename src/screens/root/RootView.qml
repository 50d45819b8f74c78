import QtQuick
import Tovanir.Common
import Tovanir.Settings

// Not `pragma ComponentBehavior: Bound`: in Qt 6.4 a Loader makes its item in a context of its
// own, where a bound component refuses to be made.

// The window's content: the onboarding screen while no OpenAI key is stored, the tabs
// otherwise. The tabs come back on the tab that was selected when the key was removed.
Item {
    id: root

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    Loader {
        anchors.fill: parent
        sourceComponent: SettingsStore.apiKey === "" ? onboarding : tabs
    }

    Component {
        id: onboarding
        OnboardingView {}
    }

    Component {
        id: tabs
        AppTabs {}
    }
}

import QtQuick
import Tovanir.Common
import Tovanir.Settings

// The window's content: the onboarding screen while no OpenAI key is stored, the tabs
// otherwise. The tabs come back on the tab that was selected when the key was removed.
Item {
    id: root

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

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Chat
import Tovanir.Common
import Tovanir.Root

// The three tabs under a bottom tab bar, each keeping its state while another is shown. The
// Mini apps and Settings pages are made when first shown.
// Showing them runs the start-up procedure; the window coming to the foreground resumes what
// was pending.
Item {
    id: tabs
    objectName: "appTabs"

    SelectedTab {
        id: selected
    }

    Component.onCompleted: App.startUp()

    Connections {
        target: Application
        function onStateChanged() {
            if (Application.state === Qt.ApplicationActive)
                App.becameActive()
        }
    }

    // A click on a notification about a reply shows what it is about.
    Connections {
        target: App.notifier
        function onChatOpened() {
            selected.tab = AppTab.Chat
        }
        function onRunOpened(appId: string) {
            selected.tab = AppTab.MiniApps
            // The page is made from its file, so its type is not known here.
            miniApps.item.showRun(appId) // qmllint disable
        }
    }

    Shortcut {
        sequence: "Ctrl+1"
        onActivated: selected.tab = AppTab.Chat
    }
    Shortcut {
        sequence: "Ctrl+2"
        onActivated: selected.tab = AppTab.MiniApps
    }
    Shortcut {
        sequence: "Ctrl+3"
        onActivated: selected.tab = AppTab.Settings
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        StackLayout {
            objectName: "tabPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: selected.tab

            ChatView {
                onOpenSettings: selected.tab = AppTab.Settings
            }
            TabPage {
                id: miniApps
                source: "qrc:/Tovanir/MiniApps/MiniAppsTab.qml"
            }
            TabPage {
                source: "qrc:/Tovanir/Settings/SettingsView.qml"
            }
        }

        TabBar {
            id: bar
            objectName: "tabBar"
            Layout.fillWidth: true
            position: TabBar.Footer
            currentIndex: selected.tab
            onCurrentIndexChanged: selected.tab = currentIndex

            AppTabButton {
                text: qsTr("Chat")
                symbol: "bubble.left.and.bubble.right"
            }
            AppTabButton {
                text: qsTr("Mini apps")
                symbol: "sparkles"
            }
            AppTabButton {
                text: qsTr("Settings")
                symbol: "gearshape"
            }
        }
    }
}

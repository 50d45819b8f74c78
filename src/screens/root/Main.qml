import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovanir.Common

// The app's one window: phone-shaped at first, freely resizable, light or dark after the
// desktop.
ApplicationWindow {
    id: window

    width: 420
    height: 860
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: qsTr("Tovanir Chat")

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.primaryText
    color: Theme.background
    // Texts show as written: the style would put every button's text in capitals.
    font.capitalization: Font.MixedCase

    RootView {
        anchors.fill: parent
    }
}

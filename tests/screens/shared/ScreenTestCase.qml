import QtQuick
import QtQuick.Controls.Material
import QtTest
import Tovanir.Common

// A test case whose window looks like the app's: phone-sized, and with the Material theme and
// colours the root view gives every screen, so screens tested on their own (and their
// screenshots) look as they do in the window.
TestCase {
    width: 420
    height: 860
    visible: true
    when: windowShown

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.primaryText

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        z: -1
    }
}

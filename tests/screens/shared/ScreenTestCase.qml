import QtQuick
import QtQuick.Controls.Material
import QtTest
import Tovanir.Common

// A test case whose window looks like the app's: phone-sized, and with the Material theme and
// colours the app's window gives every screen, so screens tested on their own (and their
// screenshots) look as they do in the window.
TestCase {
    id: testCase

    // The window's own Material settings: popups on its overlay take theirs from the window,
    // not from the item that declares them.
    readonly property QtObject windowMaterial: Window.window ? Window.window.Material : null

    width: 420
    height: 860
    visible: true
    when: windowShown

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.primaryText

    Binding { target: testCase.windowMaterial; property: "theme"; value: testCase.Material.theme }
    Binding { target: testCase.windowMaterial; property: "accent"; value: testCase.Material.accent }
    Binding { target: testCase.windowMaterial; property: "primary"; value: testCase.Material.primary }
    Binding { target: testCase.windowMaterial; property: "background"; value: testCase.Material.background }
    Binding { target: testCase.windowMaterial; property: "foreground"; value: testCase.Material.foreground }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
        z: -1
    }
}

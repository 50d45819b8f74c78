import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovanir.Common

// A window of the app. Its Material theme and colours are set here and nowhere else: every
// screen in it, and every popup on its overlay, takes them from the window, light or dark after
// the desktop.
ApplicationWindow {
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    Material.primary: Theme.accent
    Material.background: Theme.background
    Material.foreground: Theme.primaryText
    color: Theme.background
    // Texts show as written: the style would put every button's text in capitals.
    font.capitalization: Font.MixedCase
}

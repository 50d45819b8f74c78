import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovanir.Common

// A modal card over the window, as tall as the window allows and at most 640 wide. It can be
// dismissed with Escape or a click outside only while dismissable.
Popup {
    id: sheet

    property bool dismissable: true

    // Set here as well as on the window: a sheet on the overlay of a window that sets no
    // theme still follows the desktop's colour scheme and shows its texts as written.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    font.capitalization: Font.MixedCase

    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.min(640, parent.width - 32)
    height: parent.height - 48
    x: (parent.width - width) / 2
    y: 24
    padding: 0
    closePolicy: dismissable ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    background: Rectangle {
        color: Theme.groupedBackground
        radius: 12
    }
}

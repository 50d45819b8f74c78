import QtQuick
import QtQuick.Controls
import Tovanir.Common

// A modal card over the window, as tall as the window allows and at most a sheet's width wide.
// It can be dismissed with Escape or a click outside only while dismissable.
Popup {
    id: sheet

    property bool dismissable: true

    // Set here as well as on the window: a sheet on the overlay of a window that sets no font
    // still shows its texts as written.
    font.capitalization: Font.MixedCase

    parent: Overlay.overlay
    modal: true
    focus: true
    width: Math.min(Theme.sheetWidth, parent.width - 2 * Theme.pageMargin)
    height: parent.height - 2 * Theme.windowMargin
    x: (parent.width - width) / 2
    y: Theme.windowMargin
    padding: 0
    closePolicy: dismissable ? (Popup.CloseOnEscape | Popup.CloseOnPressOutside) : Popup.NoAutoClose
    background: Rectangle {
        color: Theme.groupedBackground
        radius: Theme.blockRadius
    }
}

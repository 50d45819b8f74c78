import QtQuick
import QtQuick.Controls

// A short message near the bottom of the window for a share action that went wrong after its
// menu had closed.
ToolTip {
    id: notice

    parent: Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 96 : 0
    timeout: 4000

    function show(message) {
        text = message
        open()
    }
}

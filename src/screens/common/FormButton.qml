import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A button row of a form section, its text in the accent colour, or red when it destroys.
ItemDelegate {
    id: button

    property bool destructive: false

    Layout.fillWidth: true
    Accessible.role: Accessible.Button
    Accessible.name: text
    leftPadding: 16
    rightPadding: 16
    contentItem: Label {
        text: button.text
        font: Theme.body
        color: !button.enabled ? Theme.tertiaryText : button.destructive ? Theme.red : Theme.accent
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

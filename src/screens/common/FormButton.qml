import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A button row of a form section, its text in the accent colour, or red when it destroys.
AbstractButton {
    id: button

    property bool destructive: false

    Layout.fillWidth: true
    implicitHeight: Theme.rowHeight
    leftPadding: Theme.formInset
    rightPadding: Theme.formInset
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: text

    background: Rectangle {
        color: Qt.rgba(Theme.primaryText.r, Theme.primaryText.g, Theme.primaryText.b,
                       button.pressed ? 0.12 : button.hovered || button.visualFocus ? 0.06 : 0)
    }
    contentItem: Label {
        text: button.text
        font: Theme.body
        color: !button.enabled ? Theme.tertiaryText : button.destructive ? Theme.red : Theme.accent
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}

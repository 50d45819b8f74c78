import QtQuick
import QtQuick.Controls
import Tovanir.Common

// A tab of the bottom tab bar: its symbol above its label.
TabButton {
    id: button

    required property string symbol

    Accessible.name: text
    contentItem: Column {
        spacing: Theme.spacingHairline

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: button.symbol
            size: Theme.tabIconSize
            color: button.checked ? Theme.accent : Theme.secondaryText
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: button.text
            font: Theme.caption
            color: button.checked ? Theme.accent : Theme.secondaryText
        }
    }
}

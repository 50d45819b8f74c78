import QtQuick
import QtQuick.Controls
import Tovanir.Common

// Copy and share for a reply's text. "Copied" shows for two seconds after each copy.
Row {
    id: actions

    required property string text
    property bool copied: false

    spacing: Theme.spacingXLarge

    Timer {
        id: copiedTimer
        interval: 2000
        onTriggered: actions.copied = false
    }

    ToolButton {
        objectName: "copyButton"
        implicitWidth: Theme.toolButtonSize
        implicitHeight: Theme.toolButtonSize
        padding: Theme.spacingTight
        Accessible.name: actions.copied ? qsTr("Copied") : qsTr("Copy")
        ToolTip.text: Accessible.name
        ToolTip.visible: hovered
        ToolTip.delay: 600
        contentItem: Icon {
            symbol: actions.copied ? "checkmark" : "doc.on.doc"
            size: Theme.subheadline.pixelSize * 1.3
            color: Theme.secondaryText
        }
        onClicked: {
            Clipboard.setText(actions.text)
            actions.copied = true
            copiedTimer.restart()
        }
    }

    ToolButton {
        id: shareButton
        objectName: "shareButton"
        implicitWidth: Theme.toolButtonSize
        implicitHeight: Theme.toolButtonSize
        padding: Theme.spacingTight
        Accessible.name: qsTr("Share")
        ToolTip.text: Accessible.name
        ToolTip.visible: hovered
        ToolTip.delay: 600
        contentItem: Icon {
            symbol: "square.and.arrow.up"
            size: Theme.subheadline.pixelSize * 1.3
            color: Theme.secondaryText
        }
        onClicked: shareMenu.popup(shareButton, 0, shareButton.height)

        TextShareMenu {
            id: shareMenu
            text: actions.text
        }
    }
}

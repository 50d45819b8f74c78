import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// Asks before an action: the question as the title, an optional message below it, Cancel and
// the button that does it, red when it cannot be undone. Escape and a click outside cancel.
Dialog {
    id: dialog

    required property string actionText
    property string message
    property bool destructive: true
    signal confirmed

    modal: true
    anchors.centerIn: Overlay.overlay
    // On the window's overlay, outside the screen: its texts as written, whatever window
    // shows it.
    font.capitalization: Font.MixedCase
    // The title's label has its own padding; without a message the body takes no room.
    topPadding: 0
    bottomPadding: message !== "" ? Theme.dialogPadding : 0
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 2 * Theme.windowMargin : Theme.dialogWidth,
                    Theme.dialogWidth)

    // The question wraps instead of being cut short.
    header: Label {
        text: dialog.title
        font: Theme.headline
        wrapMode: Text.WordWrap
        padding: Theme.dialogPadding
        bottomPadding: Theme.spacingMedium
        Accessible.role: Accessible.Heading
    }

    // The dialog sizes the message, so its wrapped height never feeds back into its width.
    contentItem: Label {
        text: dialog.message
        visible: text !== ""
        wrapMode: Text.WordWrap
        color: Theme.secondaryText
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: Dialog.RejectRole
        }
        Button {
            objectName: "confirmButton"
            text: dialog.actionText
            flat: true
            Material.foreground: dialog.destructive ? Theme.red : Theme.accent
            DialogButtonBox.buttonRole: Dialog.AcceptRole
        }
    }
    onAccepted: confirmed()
}

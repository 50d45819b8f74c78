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
    // On the window's overlay, outside the screen: the app's colours and texts as written,
    // whatever window shows it.
    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    font.capitalization: Font.MixedCase
    // The title's label has its own padding; without a message the body takes no room.
    topPadding: 0
    bottomPadding: message !== "" ? 24 : 0
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 48 : 360, 360)

    // The question wraps instead of being cut short.
    header: Label {
        text: dialog.title
        font: Theme.headline
        wrapMode: Text.WordWrap
        padding: 24
        bottomPadding: 8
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
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "confirmButton"
            text: dialog.actionText
            flat: true
            Material.foreground: dialog.destructive ? Theme.red : Theme.accent
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: confirmed()
}

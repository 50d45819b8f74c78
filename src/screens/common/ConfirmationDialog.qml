import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// Asks before something that cannot be undone: the question as the title, a red button that
// does it and Cancel. Escape and a click outside cancel.
Dialog {
    id: dialog

    required property string actionText
    signal confirmed

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(Overlay.overlay ? Overlay.overlay.width - 48 : 360, 360)

    // The question wraps instead of being cut short.
    header: Label {
        text: dialog.title
        font: Theme.headline
        wrapMode: Text.WordWrap
        padding: 24
        bottomPadding: 8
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
            Material.foreground: Theme.red
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    onAccepted: confirmed()
}

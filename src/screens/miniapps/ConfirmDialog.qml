import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common

// A modal question with a cancel button and one destructive button; the title is visible.
Dialog {
    id: dialog

    required property string actionText
    signal confirmed()

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 40)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    header: Label {
        text: dialog.title
        font: Theme.headline
        wrapMode: Text.Wrap
        padding: 20
        bottomPadding: 4
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    footer: DialogButtonBox {
        Button {
            objectName: "confirmCancel"
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "confirmAction"
            text: dialog.actionText
            flat: true
            Material.foreground: Theme.red
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: {
                dialog.confirmed()
                dialog.close()
            }
        }
    }
}

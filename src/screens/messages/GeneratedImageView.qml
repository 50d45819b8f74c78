import QtQuick
import QtQuick.Controls
import Tovanir.Common

// A generated image at up to 440 pixels wide, decoded at that size, opened full screen on a
// click, with save and share below it.
Column {
    id: view

    required property string fileName

    signal viewImage(string fileName)

    spacing: Theme.spacingMedium

    AbstractButton {
        objectName: "generatedImage"
        width: Math.min(view.width, 440)
        // The image's own shape; the content item is made after the button's first bindings.
        height: width / ((contentItem as StoredImageView)?.aspectRatio ?? 1)
        Accessible.name: qsTr("Generated image")
        onClicked: view.viewImage(view.fileName)
        contentItem: StoredImageView {
            fileName: view.fileName
            maxPixelSize: Math.ceil(440 * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectFit
            radius: Theme.imageRadius
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: contextMenu.popup()
        }
        Menu {
            id: contextMenu
            SaveImageButton {
                fileName: view.fileName
                flat: true
                width: parent ? parent.width : implicitWidth
            }
            ImageShareMenu {
                fileName: view.fileName
            }
        }
    }

    Row {
        spacing: Theme.spacingMedium

        SaveImageButton {
            objectName: "saveImageButton"
            fileName: view.fileName
            font: Theme.subheadline
        }
        Button {
            id: shareButton
            objectName: "shareImageButton"
            text: qsTr("Share")
            font: Theme.subheadline
            Accessible.name: text
            onClicked: shareMenu.popup(shareButton, 0, shareButton.height)
            contentItem: Row {
                spacing: Theme.spacingSmall
                Icon {
                    symbol: "square.and.arrow.up"
                    size: shareButton.font.pixelSize * 1.4
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: shareButton.text
                    font: shareButton.font
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            ImageShareMenu {
                id: shareMenu
                fileName: view.fileName
            }
        }
    }
}

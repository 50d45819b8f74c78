pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tovanir.Common
import Tovanir.Messages

// The user's turn on the trailing side: its photos in a grid, then its text in a bubble.
Column {
    id: view

    required property messageItem message

    signal viewImage(string fileName)

    readonly property int cellSize: message.photos.length === 1 ? 220 : 96

    spacing: Theme.spacingSmall
    // The room kept free on the leading side, so the user's turns stand apart from the replies.
    leftPadding: 48

    Grid {
        visible: view.message.photos.length > 0
        anchors.right: parent.right
        columns: Math.max(1, Math.min(view.message.photos.length, 3))
        spacing: Theme.spacingSmall

        Repeater {
            model: view.message.photos

            AbstractButton {
                id: photo

                required property string modelData

                objectName: "attachedPhoto"
                width: view.cellSize
                height: view.cellSize
                Accessible.name: qsTr("Attached photo")
                onClicked: view.viewImage(photo.modelData)
                contentItem: StoredImageView {
                    fileName: photo.modelData
                    maxPixelSize: view.message.photos.length === 1 ? 660 : 300
                    fillMode: Image.PreserveAspectCrop
                    radius: Theme.photoRadius
                }
            }
        }
    }

    Rectangle {
        id: bubble
        visible: view.message.text !== ""
        anchors.right: parent.right
        width: Math.min(bubbleText.implicitWidth, view.width - view.leftPadding - 2 * Theme.fieldInset)
               + 2 * Theme.fieldInset
        height: bubbleText.height + 2 * Theme.spacingRelaxed
        radius: Theme.bubbleRadius
        color: Theme.accent

        Label {
            id: bubbleText
            objectName: "userText"
            x: Theme.fieldInset
            y: Theme.spacingRelaxed
            width: bubble.width - 2 * Theme.fieldInset
            text: view.message.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.textOnAccent
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: bubbleMenu.popup()
        }
        Menu {
            id: bubbleMenu
            MenuItem {
                text: qsTr("Copy")
                onTriggered: Clipboard.setText(view.message.text)
            }
        }
    }
}

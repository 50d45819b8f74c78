import QtQuick
import QtQuick.Controls
import Tovanir.Common

// The user's turn on the trailing side: its photos in a grid, then its text in a bubble.
Column {
    id: view

    required property var message

    signal viewImage(string fileName)

    readonly property int cellSize: message.photos.length === 1 ? 220 : 96

    spacing: 6
    leftPadding: 48

    Grid {
        visible: view.message.photos.length > 0
        anchors.right: parent.right
        columns: Math.max(1, Math.min(view.message.photos.length, 3))
        spacing: 6

        Repeater {
            model: view.message.photos

            AbstractButton {
                required property string modelData
                objectName: "attachedPhoto"
                width: view.cellSize
                height: view.cellSize
                Accessible.name: qsTr("Attached photo")
                onClicked: view.viewImage(modelData)
                contentItem: StoredImageView {
                    fileName: modelData
                    maxPixelSize: view.message.photos.length === 1 ? 660 : 300
                    fillMode: Image.PreserveAspectCrop
                    radius: 16
                }
            }
        }
    }

    Rectangle {
        id: bubble
        visible: view.message.text !== ""
        anchors.right: parent.right
        width: Math.min(bubbleText.implicitWidth, view.width - view.leftPadding - 28) + 28
        height: bubbleText.height + 20
        radius: 20
        color: Theme.accent

        Label {
            id: bubbleText
            objectName: "userText"
            x: 14
            y: 10
            width: bubble.width - 28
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

import QtQuick
import QtQuick.Controls
import Tovanir.Common

// The attached photos as 64-pixel squares in a row, each with its remove button; a photo still
// being prepared shows a spinner.
ListView {
    id: strip

    signal removeAttachment(string id)

    orientation: ListView.Horizontal
    spacing: 8
    topMargin: 6
    rightMargin: 6
    implicitHeight: 64 + 6
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    delegate: Item {
        id: cell

        required property var modelData
        readonly property string id: modelData.id
        readonly property string fileName: modelData.fileName

        width: 64
        height: 64

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.secondaryBackground

            BusyIndicator {
                anchors.centerIn: parent
                visible: cell.fileName === ""
                running: visible
                width: 32
                height: 32
                Accessible.name: qsTr("Preparing photo")
            }
            StoredImageView {
                anchors.fill: parent
                visible: cell.fileName !== ""
                fileName: cell.fileName
                maxPixelSize: 200
                fillMode: Image.PreserveAspectCrop
                radius: 12
            }
        }

        RoundButton {
            objectName: "removePhoto"
            x: parent.width - width + 6
            y: -6
            width: 24
            height: 24
            padding: 0
            // The style's insets would shrink the circle inside its 24 pixels.
            topInset: 0
            bottomInset: 0
            leftInset: 0
            rightInset: 0
            Accessible.name: qsTr("Remove photo")
            // Later: removing the attachment destroys this delegate, which must not happen
            // inside its own click.
            onClicked: Qt.callLater(strip.removeAttachment, cell.id)
            contentItem: Icon {
                symbol: "xmark"
                size: 16
                color: "white"
            }
            background: Rectangle {
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.6)
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tovanir.Common

// The attached photos as squares in a row, each with its remove button; a photo still being
// prepared shows a spinner.
ListView {
    id: strip

    // How far a remove button stands out of its square's corner.
    readonly property int buttonOverhang: Theme.spacingSmall

    signal removeAttachment(string id)

    orientation: ListView.Horizontal
    spacing: Theme.spacingMedium
    topMargin: buttonOverhang
    rightMargin: buttonOverhang
    implicitHeight: Theme.attachmentSize + buttonOverhang
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    delegate: Item {
        id: cell

        // A map from the composer: {id, fileName}.
        required property var modelData
        readonly property string id: modelData.id
        readonly property string fileName: modelData.fileName

        width: Theme.attachmentSize
        height: Theme.attachmentSize

        Rectangle {
            anchors.fill: parent
            radius: Theme.blockRadius
            color: Theme.secondaryBackground

            BusyIndicator {
                anchors.centerIn: parent
                visible: cell.fileName === ""
                running: visible
                width: Theme.toolButtonSize
                height: Theme.toolButtonSize
                Accessible.name: qsTr("Preparing photo")
            }
            StoredImageView {
                anchors.fill: parent
                visible: cell.fileName !== ""
                fileName: cell.fileName
                maxPixelSize: 200
                fillMode: Image.PreserveAspectCrop
                radius: Theme.blockRadius
            }
        }

        RoundButton {
            objectName: "removePhoto"
            x: parent.width - width + strip.buttonOverhang
            y: -strip.buttonOverhang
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
            // inside its own click. (Qt 6.4's type information declares callLater as a value,
            // not a method, which qmllint reports as a type error.)
            onClicked: Qt.callLater(strip.removeAttachment, cell.id) // qmllint disable type
            contentItem: Icon {
                symbol: "xmark"
                size: Theme.smallIconSize
                color: "white"
            }
            background: Rectangle {
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.6)
            }
        }
    }
}

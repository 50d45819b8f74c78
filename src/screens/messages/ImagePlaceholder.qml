import QtQuick
import Tovanir.Common

// Where an image is being created: a square with a pulsing photo symbol and the seconds so far.
Rectangle {
    id: placeholder

    required property date startedAt

    width: Math.min(parent ? parent.width : 320, 320)
    height: width
    radius: Theme.imageRadius
    color: Theme.secondaryBackground

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacingRelaxed

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: "photo"
            size: Theme.largeTitle.pixelSize * 1.4
            color: Theme.tertiaryText

            SequentialAnimation on opacity {
                loops: Animation.Infinite
                running: placeholder.visible
                NumberAnimation { from: 1.0; to: 0.35; duration: 900; easing.type: Easing.InOutQuad }
                NumberAnimation { from: 0.35; to: 1.0; duration: 900; easing.type: Easing.InOutQuad }
            }
        }
        WorkingLabel {
            objectName: "creatingImage"
            anchors.horizontalCenter: parent.horizontalCenter
            title: qsTr("Creating image")
            startedAt: placeholder.startedAt
        }
    }
}

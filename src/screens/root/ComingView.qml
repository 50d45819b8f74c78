import QtQuick
import QtQuick.Controls
import Tovanir.Common

// A tab whose screen is still being built: it says so plainly.
Item {
    required property string title

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 440)
        spacing: 10

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: title
            font: Theme.title2
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("This screen is coming in a later version.")
            font: Theme.subheadline
            color: Theme.secondaryText
        }
    }
}

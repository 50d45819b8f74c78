import QtQuick
import QtQuick.Controls
import Tovanir.Common

// What an empty conversation shows: the logo, the question and a hint.
Column {
    spacing: Theme.spacingXLarge
    width: 320

    AppLogo {
        size: 64
        anchors.horizontalCenter: parent.horizontalCenter
    }
    Column {
        width: parent.width
        spacing: Theme.spacingSmall

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("What do you want to create?")
            font: Theme.title3
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Ask anything, or add photos and describe the image you want.")
            font: Theme.subheadline
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}

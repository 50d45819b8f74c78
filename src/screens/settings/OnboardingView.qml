import QtQuick
import QtQuick.Controls
import Tovanir.Common

Item {
    Label {
        anchors.centerIn: parent
        text: qsTr("Welcome to Tovanir Chat")
        font: Theme.largeTitle
    }
}

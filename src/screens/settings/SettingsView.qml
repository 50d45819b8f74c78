import QtQuick
import QtQuick.Controls
import Tovanir.Common

Item {
    Label {
        anchors.centerIn: parent
        text: qsTr("Settings")
        font: Theme.title2
    }
}

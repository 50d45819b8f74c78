import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common

// A small window saying the app is already open elsewhere on the same data folder, for a start
// from the desktop where nobody reads the terminal. detail is the data folder lock's text.
AppWindow {
    id: window

    required property string detail

    width: 400
    height: 220
    visible: true
    title: qsTr("Tovanir Chat")

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.windowMargin
        spacing: Theme.spacingLarge

        Label {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: qsTr("Tovanir Chat is already open.")
            font: Theme.headline
        }
        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
            text: window.detail
            font: Theme.subheadline
            color: Theme.secondaryText
        }
        Button {
            Layout.alignment: Qt.AlignRight
            text: qsTr("OK")
            highlighted: true
            focus: true
            onClicked: window.close()
            Keys.onReturnPressed: window.close()
        }
    }
}

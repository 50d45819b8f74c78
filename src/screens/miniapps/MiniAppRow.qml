import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common

// One mini app in the list: its tile, name and summary line, and a spinner while it runs.
RowLayout {
    id: row

    required property string name
    required property string summary
    required property bool running

    spacing: Theme.spacingLarge

    MiniAppTile {}

    ColumnLayout {
        spacing: Theme.spacingHairline
        Layout.fillWidth: true

        Label {
            text: row.name
            font.pixelSize: Theme.body.pixelSize
            font.weight: Font.Medium
            color: Theme.primaryText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: row.summary
            font: Theme.subheadline
            color: Theme.secondaryText
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }

    BusyIndicator {
        objectName: "runningSpinner"
        visible: row.running
        running: row.running
        implicitWidth: 28
        implicitHeight: 28
        Accessible.name: qsTr("Running")
    }
}

import QtQuick
import QtQuick.Controls
import Tovanir.Common

// Saves a stored image into the "Tovanir Chat" folder of the user's Pictures folder and shows
// how that went for 2 seconds: "Save", "Saved" or "Couldn't save" (also when the folder cannot
// be written). It cannot be pressed again while a save runs.
Button {
    id: button

    property alias fileName: saver.fileName
    readonly property alias state: saver.state
    // The colour of the symbol and the label.
    property color foreground: Theme.primaryText

    readonly property string symbol: saver.state === ImageSaver.Saved ? "checkmark"
                                   : saver.state === ImageSaver.Failed ? "exclamationmark.triangle"
                                   : "square.and.arrow.down"

    text: saver.state === ImageSaver.Saved ? qsTr("Saved")
        : saver.state === ImageSaver.Failed ? qsTr("Couldn't save")
        : qsTr("Save")
    enabled: saver.state !== ImageSaver.Saving && fileName !== ""
    Accessible.name: text
    onClicked: saver.save()

    contentItem: Row {
        spacing: Theme.spacingSmall
        Icon {
            symbol: button.symbol
            size: button.font.pixelSize * 1.4
            color: button.foreground
            opacity: button.enabled ? 1 : 0.5
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            text: button.text
            font: button.font
            color: button.foreground
            opacity: button.enabled ? 1 : 0.5
            visible: button.display !== AbstractButton.IconOnly
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    ImageSaver {
        id: saver
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common

// One picked file of a field: its thumbnail or a document symbol, its name, and its removal.
RowLayout {
    id: row

    // As MiniAppRunner.fields gives it: id, name, mimeType, isImage, url.
    required property var file
    signal viewImage(url source)
    signal remove()

    spacing: 10

    Item {
        implicitWidth: 44
        implicitHeight: 44

        // STAND-IN for StoredImageView until the chat screen's branch is merged.
        Rectangle {
            id: mask
            anchors.fill: parent
            radius: 8
            visible: row.file.isImage
            color: Theme.secondaryBackground
            clip: true
            Image {
                objectName: "thumbnail"
                anchors.fill: parent
                source: row.file.isImage ? row.file.url : ""
                sourceSize: Qt.size(160, 160)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                Accessible.ignored: true
            }
            TapHandler { onTapped: row.viewImage(row.file.url) }
        }
        Icon {
            anchors.centerIn: parent
            visible: !row.file.isImage
            symbol: "doc.text"
            size: 28
            color: Theme.secondaryText
        }
    }
    Label {
        text: row.file.name
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font: Theme.body
        color: Theme.primaryText
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ToolButton {
        visible: row.file.isImage
        text: Symbols.glyph("photo")
        font.family: Symbols.family
        font.pixelSize: 20
        //: opens a picked image full screen
        Accessible.name: qsTr("View %1").arg(row.file.name)
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        onClicked: row.viewImage(row.file.url)
    }
    ToolButton {
        objectName: "removeFile-" + row.file.name
        text: Symbols.glyph("xmark.circle.fill")
        font.family: Symbols.family
        font.pixelSize: 20
        Material.foreground: Theme.secondaryText
        //: removes a picked file from a mini app's field
        Accessible.name: qsTr("Remove %1").arg(row.file.name)
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        onClicked: row.remove()
    }
}

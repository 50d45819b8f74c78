import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common

// One picked file of a field: its thumbnail (which opens it) or a document symbol, its name
// elided in the middle, and its removal.
RowLayout {
    id: row

    // As the runner's fields give it: id, name, fileName (the blob), mimeType, isImage.
    required property var file
    signal viewImage(string fileName)
    signal remove()

    Layout.fillWidth: true
    Layout.leftMargin: Theme.formInset
    Layout.rightMargin: Theme.spacingMedium
    Layout.minimumHeight: Theme.fileRowHeight
    spacing: Theme.spacingLarge

    AbstractButton {
        objectName: "thumbnail"
        implicitWidth: Theme.thumbnailSize
        implicitHeight: Theme.thumbnailSize
        enabled: row.file.isImage
        //: opens a picked image full screen
        Accessible.name: row.file.isImage ? qsTr("View %1").arg(row.file.name) : ""
        Accessible.ignored: !row.file.isImage
        onClicked: row.viewImage(row.file.fileName)

        contentItem: Item {
            StoredImageView {
                anchors.fill: parent
                visible: row.file.isImage
                fileName: row.file.isImage ? row.file.fileName : ""
                maxPixelSize: 160
                fillMode: Image.PreserveAspectCrop
                radius: Theme.thumbnailRadius
            }
            Icon {
                anchors.centerIn: parent
                visible: !row.file.isImage
                symbol: "doc.text"
                size: Theme.documentIconSize
                color: Theme.secondaryText
            }
        }
        background: null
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
        objectName: "removeFile-" + row.file.name
        text: Symbols.glyph("xmark.circle.fill")
        font.family: Symbols.family
        font.pixelSize: Theme.toolIconSize
        Material.foreground: Theme.secondaryText
        //: removes a picked file from a mini app's field
        Accessible.name: qsTr("Remove %1").arg(row.file.name)
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        onClicked: row.remove()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.MiniApps

// One field of the run screen: its picked files, the files still being read, and the menu that
// adds more. Files dropped onto it are imported like picked ones; the screen opens the pickers.
FieldSection {
    id: section

    required property MiniAppRunner runner
    required property bool cameraAvailable
    // The field's row in the runner's field model.
    required property string fieldId
    required property string kind
    required property string header
    required property int reading
    required property var files
    readonly property bool isImage: kind === "image"

    signal pickFromLibrary()
    signal pickWithCamera()
    // nameFilters: what the file dialog offers for this field.
    signal pickFiles(var nameFilters)
    signal viewImage(string fileName)

    objectName: "field-" + header
    title: header
    onFilesDropped: urls => runner.importFiles(fieldId, urls)

    Repeater {
        model: section.files
        delegate: PickedFileRow {
            required property var modelData
            file: modelData
            onViewImage: fileName => section.viewImage(fileName)
            onRemove: section.runner.removeFile(section.fieldId, modelData.id)
        }
    }
    Repeater {
        model: section.reading
        delegate: RowLayout {
            objectName: "readingRow"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.formInset
            Layout.rightMargin: Theme.formInset
            Layout.minimumHeight: Theme.fileRowHeight
            spacing: Theme.spacingLarge
            Item {
                implicitWidth: Theme.thumbnailSize
                implicitHeight: Theme.thumbnailSize
                BusyIndicator {
                    anchors.centerIn: parent
                    implicitWidth: Theme.spinnerSize
                    implicitHeight: Theme.spinnerSize
                    running: true
                    Accessible.ignored: true
                }
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Reading…")
                font: Theme.body
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    FormButton {
        id: addButton
        objectName: "add-" + section.header
        text: section.isImage ? qsTr("Add images") : qsTr("Add files")
        onClicked: addMenu.open()

        Menu {
            id: addMenu
            y: addButton.height
            x: 8
            MenuItem {
                text: qsTr("Photo Library")
                visible: section.isImage
                height: visible ? implicitHeight : 0
                onTriggered: section.pickFromLibrary()
            }
            MenuItem {
                text: qsTr("Camera")
                visible: section.isImage && section.cameraAvailable
                height: visible ? implicitHeight : 0
                onTriggered: section.pickWithCamera()
            }
            MenuItem {
                text: qsTr("Files")
                onTriggered: section.pickFiles(section.isImage
                    ? [qsTr("Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)")]
                    : [qsTr("All files (*)")])
            }
        }
    }
}

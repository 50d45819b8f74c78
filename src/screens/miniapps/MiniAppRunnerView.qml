pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtMultimedia
import Qt.labs.platform as Platform
import Tovanir.Common
import Tovanir.MiniApps

// The run screen of one mini app: its questions and fields, Run and Stop, Start over, and the
// result. Everything typed or picked is kept by the run store at once.
Page {
    id: page

    required property string appId
    // Goes back to the list (the mini app was deleted, or Back was pressed).
    signal close()
    // Opens the editor over the tab for this mini app.
    signal edit(string appId)

    // The id of the field a picker was opened for.
    property string targetField
    readonly property bool cameraAvailable: devices.videoInputs.length > 0

    title: miniApp.name
    background: Rectangle { color: Theme.groupedBackground }

    MiniAppRunner {
        id: miniApp
        appId: page.appId
        onDeleted: page.close()
    }

    // Files picked or dropped for a field; photos from the library are named by their position.
    function importInto(fieldId, urls, asPhotos) {
        if (asPhotos)
            miniApp.importPhotos(fieldId, urls.slice(0, 10))
        else
            miniApp.importFiles(fieldId, urls)
    }

    function run() {
        page.forceActiveFocus()
        page.followResult = true
        miniApp.start()
        scrollToResult.restart()
    }

    // After Run, the result is brought into view as it arrives, until the run ends.
    property bool followResult: false
    Connections {
        target: miniApp
        function onResultChanged() {
            if (!page.followResult)
                return
            page.followResult = miniApp.running
            scrollToResult.restart()
        }
    }

    function openRaw(part) {
        const sheet = rawView.createObject(page, { appId: page.appId, part: part }) as RawJSONView
        sheet.open()
    }

    // Brings the result into view once its section is laid out, giving up after three seconds.
    Timer {
        id: scrollToResult
        interval: 150
        repeat: true
        property int attempts: 0
        onRunningChanged: if (running) attempts = 0
        onTriggered: {
            if (++attempts > 20)
                stop()
            if (!resultSection.visible || resultSection.height === 0)
                return
            stop()
            scrollAnimation.to = Math.max(0, Math.min(resultSection.y, flick.contentHeight - flick.height))
            scrollAnimation.restart()
        }
    }
    NumberAnimation {
        id: scrollAnimation
        target: flick
        property: "contentY"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    header: SheetHeader {
        title: miniApp.name
        leading: ToolButton {
            objectName: "runnerBack"
            text: Symbols.glyph("chevron.left")
            font.family: Symbols.family
            font.pixelSize: Theme.tabIconSize
            Accessible.name: qsTr("Mini apps")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Back")
            onClicked: page.close()
        }
        ToolButton {
            objectName: "runnerEdit"
            visible: miniApp.exists
            text: qsTr("Edit")
            onClicked: page.edit(page.appId)
        }
    }

    EmptyStateView {
        visible: !miniApp.exists
        anchors.centerIn: parent
        symbol: "trash"
        title: qsTr("This mini app was deleted.")
    }

    Flickable {
        id: flick
        objectName: "runnerFlick"
        visible: miniApp.exists
        anchors.fill: parent
        clip: true
        contentHeight: form.implicitHeight + 2 * Theme.formMargin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            width: Math.min(flick.width - 2 * Theme.pageMargin, Theme.listWidth)
            x: (flick.width - width) / 2
            y: Theme.formMargin
            spacing: Theme.spacingSection

            Repeater {
                model: miniApp.questions
                delegate: QuestionSection {
                    required property string modelData
                    runner: miniApp
                    question: modelData
                }
            }

            Repeater {
                model: miniApp.fields
                delegate: InputSection {
                    id: input
                    runner: miniApp
                    cameraAvailable: page.cameraAvailable
                    onViewImage: fileName => imageViewer.show(fileName)
                    onPickFromLibrary: {
                        page.targetField = input.fieldId
                        photoDialog.open()
                    }
                    onPickWithCamera: {
                        page.targetField = input.fieldId
                        camera.open()
                    }
                    onPickFiles: nameFilters => {
                        page.targetField = input.fieldId
                        fileDialog.nameFilters = nameFilters
                        fileDialog.open()
                    }
                }
            }

            FormSection {
                Layout.fillWidth: true
                visible: miniApp.questions.length === 0 && !miniApp.hasFields
                Label {
                    Layout.fillWidth: true
                    Layout.margins: Theme.formInset
                    text: qsTr("No questions yet: it will be sent as it is.")
                    font: Theme.body
                    color: Theme.secondaryText
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            RunActionsSection {
                runner: miniApp
                onRun: page.run()
                onStartOver: startOverDialog.open()
                onOpenRaw: part => page.openRaw(part)
            }

            RunResultSection {
                id: resultSection
                runner: miniApp
                onViewImage: fileName => imageViewer.show(fileName)
                onOpenRaw: part => page.openRaw(part)
            }
        }
    }

    ConfirmationDialog {
        id: startOverDialog
        objectName: "startOverDialog"
        title: qsTr("Clear the answers, the files and the result?")
        actionText: qsTr("Start over")
        onConfirmed: miniApp.startOver()
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Files")
        fileMode: FileDialog.OpenFiles
        onAccepted: page.importInto(page.targetField, selectedFiles, false)
    }

    FileDialog {
        id: photoDialog
        title: qsTr("Photo Library")
        fileMode: FileDialog.OpenFiles
        currentFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.PicturesLocation)
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)")]
        onAccepted: page.importInto(page.targetField, selectedFiles, true)
    }

    Component {
        id: rawView
        RawJSONView {}
    }

    CameraPicker {
        id: camera
        onPicked: (picture) => miniApp.importCameraPhoto(page.targetField, picture)
    }

    MediaDevices {
        id: devices
    }

    ImageViewer {
        id: imageViewer
    }
}

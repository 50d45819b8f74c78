import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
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

    // The field a picker was opened for.
    property var target: null

    title: runner.name
    background: Rectangle { color: Theme.groupedBackground }

    MiniAppRunner {
        id: runner
        appId: page.appId
        onDeleted: page.close()
    }

    // Files picked or dropped for a field; photos from the library are named by their position.
    function importInto(field, urls, asPhotos) {
        if (asPhotos)
            runner.importPhotos(field.id, urls.slice(0, 10))
        else
            runner.importFiles(field.id, urls)
    }

    // The fields as the screen lists them (id, kind, header, reading, files).
    function runnerFields() {
        return runner.fields
    }

    function run() {
        page.forceActiveFocus()
        runner.start()
        scrollToResult.restart()
    }

    function openRaw(part) {
        rawView.createObject(page, { appId: page.appId, part: part }).open()
    }

    function viewImage(source) {
        imageViewer.createObject(page, { source: source }).open()
    }

    Timer {
        id: scrollToResult
        interval: 150
        onTriggered: {
            if (!resultSection.visible)
                return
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
        title: runner.name
        leading: ToolButton {
            objectName: "runnerBack"
            text: Symbols.glyph("chevron.down")
            rotation: 90
            font.family: Symbols.family
            font.pixelSize: 24
            Accessible.name: qsTr("Mini apps")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Back")
            onClicked: page.close()
        }
        ToolButton {
            objectName: "runnerEdit"
            visible: runner.exists
            text: qsTr("Edit")
            onClicked: page.edit(page.appId)
        }
    }

    EmptyStateView {
        visible: !runner.exists
        anchors.centerIn: parent
        symbol: "trash"
        title: qsTr("This mini app was deleted.")
    }

    Flickable {
        id: flick
        objectName: "runnerFlick"
        visible: runner.exists
        anchors.fill: parent
        clip: true
        contentHeight: form.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            width: Math.min(flick.width - 32, 680)
            x: (flick.width - width) / 2
            y: 20
            spacing: 22

            Repeater {
                model: runner.questions
                delegate: FormSection {
                    id: questionSection
                    required property string modelData
                    header: modelData

                    TextArea {
                        id: answerArea
                        objectName: "answer-" + questionSection.modelData
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(Math.max(implicitHeight, 2 * lineHeight + topPadding + bottomPadding),
                                                         10 * lineHeight + topPadding + bottomPadding)
                        readonly property real lineHeight: fontMetrics.lineSpacing
                        text: runner.canStartOver, runner.answer(questionSection.modelData)
                        placeholderText: qsTr("Your answer")
                        wrapMode: TextEdit.Wrap
                        font: Theme.body
                        Accessible.name: questionSection.modelData
                        Accessible.description: placeholderText
                        onTextChanged: runner.setAnswer(questionSection.modelData, text)
                        FontMetrics {
                            id: fontMetrics
                            font: Theme.body
                        }
                    }
                }
            }

            Repeater {
                model: runner.fields
                delegate: FormSection {
                    id: fieldSection
                    required property var modelData
                    readonly property bool isImage: modelData.kind === "image"
                    objectName: "field-" + modelData.header
                    header: modelData.header
                    // Files dropped onto the field are imported like picked ones.
                    acceptsDrops: true
                    onFilesDropped: (urls) => page.importInto(modelData, urls, false)

                    Repeater {
                        model: fieldSection.modelData.files
                        delegate: PickedFileRow {
                            required property var modelData
                            file: modelData
                            Layout.fillWidth: true
                            onViewImage: (source) => page.viewImage(source)
                            onRemove: runner.removeFile(fieldSection.modelData.id, modelData.id)
                        }
                    }
                    Repeater {
                        model: fieldSection.modelData.reading
                        delegate: RowLayout {
                            spacing: 10
                            objectName: "readingRow"
                            Item {
                                implicitWidth: 44
                                implicitHeight: 44
                                BusyIndicator {
                                    anchors.centerIn: parent
                                    implicitWidth: 30
                                    implicitHeight: 30
                                    running: true
                                    Accessible.ignored: true
                                }
                            }
                            Label {
                                text: qsTr("Reading…")
                                color: Theme.secondaryText
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    Button {
                        id: addButton
                        objectName: "add-" + fieldSection.modelData.header
                        text: fieldSection.isImage ? qsTr("Add images") : qsTr("Add files")
                        flat: true
                        icon.width: 0
                        onClicked: addMenu.open()

                        Menu {
                            id: addMenu
                            y: addButton.height
                            MenuItem {
                                text: qsTr("Photo Library")
                                visible: fieldSection.isImage
                                height: visible ? implicitHeight : 0
                                onTriggered: {
                                    page.target = fieldSection.modelData
                                    photoDialog.open()
                                }
                            }
                            MenuItem {
                                text: qsTr("Camera")
                                visible: fieldSection.isImage && cameraAvailable
                                height: visible ? implicitHeight : 0
                                // STAND-IN: no camera picker until the chat screen's branch is merged.
                                readonly property bool cameraAvailable: false
                            }
                            MenuItem {
                                text: qsTr("Files")
                                onTriggered: {
                                    page.target = fieldSection.modelData
                                    fileDialog.nameFilters = fieldSection.isImage
                                        ? [qsTr("Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)")]
                                        : [qsTr("All files (*)")]
                                    fileDialog.open()
                                }
                            }
                        }
                    }
                }
            }

            FormSection {
                visible: runner.questions.length === 0 && runner.fields.length === 0
                Label {
                    text: qsTr("No questions yet: it will be sent as it is.")
                    color: Theme.secondaryText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            FormSection {
                objectName: "actionsSection"
                footer: runner.problem
                footerColor: Theme.red

                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        objectName: "runButton"
                        visible: !runner.running
                        text: qsTr("Run")
                        font.weight: Font.DemiBold
                        highlighted: true
                        icon.width: 0
                        enabled: runner.canRun
                        onClicked: page.run()
                    }
                    Button {
                        objectName: "stopButton"
                        visible: runner.running
                        text: qsTr("Stop")
                        icon.width: 0
                        Material.background: Theme.red
                        Material.foreground: Theme.textOnAccent
                        onClicked: runner.stop()
                    }
                    Item { Layout.fillWidth: true }
                    ToolButton {
                        objectName: "rawRequestButton"
                        visible: runner.hasRawRequest
                        text: Symbols.glyph("curlybraces")
                        font.family: Symbols.family
                        font.pixelSize: 22
                        Accessible.name: qsTr("Raw JSON")
                        ToolTip.visible: hovered
                        ToolTip.text: Accessible.name
                        onClicked: page.openRaw(RawJSONDocument.Request)
                    }
                }
                Button {
                    objectName: "startOverButton"
                    text: qsTr("Start over")
                    flat: true
                    icon.width: 0
                    enabled: runner.canStartOver
                    Material.foreground: enabled ? Theme.red : Theme.tertiaryText
                    onClicked: startOverDialog.open()
                }
            }

            FormSection {
                id: resultSection
                objectName: "resultSection"
                visible: runner.hasResult
                header: qsTr("Result")

                StandInMessageView {
                    message: runner.result
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    onRetry: runner.retry()
                    onUpdateAPIKey: runner.updateAPIKey()
                    onImageTapped: (source) => page.viewImage(source)
                }
                RowLayout {
                    visible: runner.hasRawResponse
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    ToolButton {
                        objectName: "rawResponseButton"
                        text: Symbols.glyph("curlybraces")
                        font.family: Symbols.family
                        font.pixelSize: 22
                        Accessible.name: qsTr("Raw JSON")
                        ToolTip.visible: hovered
                        ToolTip.text: Accessible.name
                        onClicked: page.openRaw(RawJSONDocument.Response)
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: startOverDialog
        objectName: "startOverDialog"
        title: qsTr("Clear the answers, the files and the result?")
        actionText: qsTr("Start over")
        onConfirmed: runner.startOver()
    }

    FileDialog {
        id: fileDialog
        title: qsTr("Files")
        fileMode: FileDialog.OpenFiles
        onAccepted: if (page.target) page.importInto(page.target, selectedFiles, false)
    }

    FileDialog {
        id: photoDialog
        title: qsTr("Photo Library")
        fileMode: FileDialog.OpenFiles
        currentFolder: Platform.StandardPaths.writableLocation(Platform.StandardPaths.PicturesLocation)
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.bmp *.tif *.tiff)")]
        onAccepted: if (page.target) page.importInto(page.target, selectedFiles, true)
    }

    Component {
        id: rawView
        RawJSONView {}
    }

    Component {
        id: imageViewer
        StandInImageViewer {}
    }
}

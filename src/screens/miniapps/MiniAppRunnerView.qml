import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import QtMultimedia
import Qt.labs.platform as Platform
import Tovanir.Chat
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

    title: runner.name
    background: Rectangle { color: Theme.groupedBackground }

    MiniAppRunner {
        id: runner
        appId: page.appId
        onDeleted: page.close()
    }

    // Files picked or dropped for a field; photos from the library are named by their position.
    function importInto(fieldId, urls, asPhotos) {
        if (asPhotos)
            runner.importPhotos(fieldId, urls.slice(0, 10))
        else
            runner.importFiles(fieldId, urls)
    }

    function run() {
        page.forceActiveFocus()
        page.followResult = true
        runner.start()
        scrollToResult.restart()
    }

    // After Run, the result is brought into view as it arrives, until the run ends.
    property bool followResult: false
    Connections {
        target: runner
        function onResultChanged() {
            if (!page.followResult)
                return
            page.followResult = runner.running
            scrollToResult.restart()
        }
    }

    function openRaw(part) {
        rawView.createObject(page, { appId: page.appId, part: part }).open()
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
        title: runner.name
        leading: ToolButton {
            objectName: "runnerBack"
            text: Symbols.glyph("chevron.left")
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
                    Layout.fillWidth: true
                    title: modelData

                    TextArea {
                        id: answerArea
                        objectName: "answer-" + questionSection.modelData
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(Math.max(implicitHeight, 2 * lineHeight + topPadding + bottomPadding),
                                                         10 * lineHeight + topPadding + bottomPadding)
                        readonly property real lineHeight: fontMetrics.lineSpacing
                        leftPadding: 16
                        rightPadding: 16
                        topPadding: 10
                        bottomPadding: 10
                        background: null
                        // Read once: from then on the text is what is typed, kept by the run as typed.
                        Component.onCompleted: text = runner.answer(questionSection.modelData)
                        placeholderText: qsTr("Your answer")
                        wrapMode: TextEdit.Wrap
                        font: Theme.body
                        Accessible.name: questionSection.modelData
                        Accessible.description: placeholderText
                        onTextChanged: runner.setAnswer(questionSection.modelData, text)
                        // Start over clears the answers from outside.
                        Connections {
                            target: runner
                            function onRunChanged() {
                                const stored = runner.answer(questionSection.modelData)
                                if (stored === "" && answerArea.text !== "")
                                    answerArea.text = ""
                            }
                        }
                        FontMetrics {
                            id: fontMetrics
                            font: Theme.body
                        }
                    }
                }
            }

            Repeater {
                model: runner.fields
                delegate: FieldSection {
                    id: fieldSection
                    required property string fieldId
                    required property string kind
                    required property string header
                    required property int reading
                    required property var files
                    readonly property bool isImage: kind === "image"
                    objectName: "field-" + header
                    title: header
                    // Files dropped onto the field are imported like picked ones.
                    onFilesDropped: (urls) => page.importInto(fieldId, urls, false)

                    Repeater {
                        model: fieldSection.files
                        delegate: PickedFileRow {
                            required property var modelData
                            file: modelData
                            onViewImage: (fileName) => imageViewer.show(fileName)
                            onRemove: runner.removeFile(fieldSection.fieldId, modelData.id)
                        }
                    }
                    Repeater {
                        model: fieldSection.reading
                        delegate: RowLayout {
                            objectName: "readingRow"
                            Layout.fillWidth: true
                            Layout.leftMargin: 16
                            Layout.rightMargin: 16
                            Layout.minimumHeight: 56
                            spacing: 12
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
                        objectName: "add-" + fieldSection.header
                        text: fieldSection.isImage ? qsTr("Add images") : qsTr("Add files")
                        onClicked: addMenu.open()

                        Menu {
                            id: addMenu
                            y: addButton.height
                            x: 8
                            MenuItem {
                                text: qsTr("Photo Library")
                                visible: fieldSection.isImage
                                height: visible ? implicitHeight : 0
                                onTriggered: {
                                    page.targetField = fieldSection.fieldId
                                    photoDialog.open()
                                }
                            }
                            MenuItem {
                                text: qsTr("Camera")
                                visible: fieldSection.isImage && page.cameraAvailable
                                height: visible ? implicitHeight : 0
                                onTriggered: {
                                    page.targetField = fieldSection.fieldId
                                    camera.open()
                                }
                            }
                            MenuItem {
                                text: qsTr("Files")
                                onTriggered: {
                                    page.targetField = fieldSection.fieldId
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
                Layout.fillWidth: true
                visible: runner.questions.length === 0 && !runner.hasFields
                Label {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    text: qsTr("No questions yet: it will be sent as it is.")
                    font: Theme.body
                    color: Theme.secondaryText
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            FormSection {
                objectName: "actionsSection"
                Layout.fillWidth: true
                footerShown: runner.problem !== ""

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 8
                    Layout.minimumHeight: 56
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
                FormButton {
                    objectName: "startOverButton"
                    text: qsTr("Start over")
                    destructive: true
                    enabled: runner.canStartOver
                    onClicked: startOverDialog.open()
                }

                footer: Label {
                    objectName: "problemText"
                    Layout.fillWidth: true
                    text: runner.problem
                    font: Theme.footnote
                    color: Theme.red
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            FormSection {
                id: resultSection
                objectName: "resultSection"
                Layout.fillWidth: true
                visible: runner.hasResult
                title: qsTr("Result")

                MessageView {
                    message: runner.result
                    isLast: true
                    Layout.fillWidth: true
                    Layout.margins: 16
                    onViewImage: (fileName) => imageViewer.show(fileName)
                    onRetry: runner.retry()
                    onUpdateKey: runner.updateAPIKey()
                }
                RowLayout {
                    visible: runner.hasRawResponse
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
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

    ConfirmationDialog {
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
        onPicked: (picture) => runner.importCameraPhoto(page.targetField, picture)
    }

    MediaDevices {
        id: devices
    }

    ImageViewer {
        id: imageViewer
    }
}

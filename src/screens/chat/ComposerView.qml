import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtMultimedia
import Tovanir.Common
import Tovanir.Chat

// The bar under the conversation: a problem line, the attached photos, then the plus menu (or
// Cancel while dictating), the text field (or the recording clock and meter, or
// "Transcribing"), the dictation button, and Send or Stop. Enter sends, Shift+Enter starts a
// new line, Ctrl+V with an image on the clipboard attaches it.
Pane {
    id: view

    signal openSettings()
    signal sent()

    readonly property alias composer: composer
    readonly property int phase: composer.dictation.phase
    readonly property bool dictating: phase === Dictation.Recording || phase === Dictation.Transcribing
    property bool cameraAvailable: devices.videoInputs.length > 0

    // Attaches image files dropped onto the chat or picked in the file dialog.
    function attachFiles(urls) {
        composer.attachFiles(urls)
    }
    function send() {
        if (composer.send()) {
            field.focus = false
            view.sent()
        }
    }

    padding: 0
    topPadding: Theme.spacingMedium
    bottomPadding: Theme.spacingMedium
    leftPadding: Theme.spacingLarge
    rightPadding: Theme.spacingLarge
    background: Rectangle {
        color: Theme.background
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
        }
    }

    Composer {
        id: composer
        onGroqKeyNeeded: groqKeyAlert.open()
    }

    MediaDevices {
        id: devices
    }

    Connections {
        target: view.Window.window
        function onVisibilityChanged(visibility) {
            if (visibility === Window.Minimized || visibility === Window.Hidden)
                composer.wentToBackground()
        }
    }
    Connections {
        target: Application
        function onStateChanged() {
            if (Application.state === Qt.ApplicationHidden || Application.state === Qt.ApplicationSuspended)
                composer.wentToBackground()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        RowLayout {
            objectName: "problemBanner"
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            visible: opacity > 0
            opacity: composer.problem !== "" ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }

            Icon {
                symbol: "exclamationmark.circle.fill"
                size: Theme.footnote.pixelSize * 1.3
                color: Theme.red
            }
            Label {
                objectName: "problemText"
                Layout.fillWidth: true
                text: composer.problem
                font: Theme.footnote
                color: Theme.red
                elide: Text.ElideRight
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }
        }

        AttachmentStrip {
            objectName: "attachmentStrip"
            Layout.fillWidth: true
            visible: composer.attachments.length > 0
            model: composer.attachments
            onRemoveAttachment: id => composer.remove(id)
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingMedium

            AbstractButton {
                id: plusButton
                objectName: "addPhotos"
                Layout.alignment: Qt.AlignBottom
                visible: !view.dictating
                enabled: view.phase === Dictation.Idle || view.phase === Dictation.Starting
                Accessible.name: qsTr("Add photos")
                contentItem: CircleIcon { symbol: "plus" }
                onClicked: plusMenu.popup(plusButton, 0, -plusMenu.height)

                Menu {
                    id: plusMenu
                    objectName: "plusMenu"

                    MenuItem {
                        text: qsTr("Photo Library")
                        onTriggered: photoDialog.open()
                    }
                    MenuItem {
                        id: cameraItem
                        text: qsTr("Camera")
                        visible: view.cameraAvailable
                        height: visible ? implicitHeight : 0
                        onTriggered: camera.open()
                    }
                    MenuItem {
                        text: qsTr("Paste Image")
                        onTriggered: composer.pasteImage()
                    }
                }
            }
            AbstractButton {
                objectName: "cancelDictation"
                Layout.alignment: Qt.AlignBottom
                visible: view.dictating
                Accessible.name: qsTr("Cancel")
                contentItem: CircleIcon { symbol: "xmark" }
                onClicked: composer.dictation.cancel()
            }

            Rectangle {
                id: fieldBox
                objectName: "messageFieldBox"

                // Above and below the text: one line of it sits in the middle of the box.
                readonly property int textPadding: 9

                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                visible: !view.dictating
                implicitHeight: Math.max(Theme.controlSize, fieldRow.implicitHeight)
                radius: Theme.controlSize / 2
                color: Theme.secondaryBackground

                RowLayout {
                    id: fieldRow
                    anchors.fill: parent
                    anchors.leftMargin: Theme.fieldInset
                    anchors.rightMargin: Theme.fieldInset
                    spacing: Theme.spacingTight

                    ScrollView {
                        id: fieldScroll
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignBottom
                        Layout.preferredHeight: Math.min(field.implicitHeight, field.topPadding + field.bottomPadding
                                                         + 6 * fieldMetrics.lineSpacing)
                        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                        TextArea {
                            id: field
                            objectName: "messageField"
                            text: composer.text
                            onTextChanged: composer.text = text
                            placeholderText: qsTr("Message")
                            Accessible.name: qsTr("Message")
                            wrapMode: TextEdit.Wrap
                            font: Theme.body
                            color: Theme.primaryText
                            topPadding: fieldBox.textPadding
                            bottomPadding: fieldBox.textPadding
                            leftPadding: 0
                            rightPadding: 0
                            background: null

                            Keys.onPressed: event => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && !(event.modifiers & Qt.ShiftModifier)) {
                                    event.accepted = true
                                    view.send()
                                } else if (event.matches(StandardKey.Paste) && composer.clipboardHasImage()) {
                                    event.accepted = true
                                    composer.pasteImage()
                                }
                            }
                        }
                    }
                    FontMetrics {
                        id: fieldMetrics
                        font: field.font
                    }

                    AbstractButton {
                        objectName: "clearText"
                        Layout.alignment: Qt.AlignBottom
                        Layout.bottomMargin: fieldBox.textPadding
                        visible: field.text !== ""
                        Accessible.name: qsTr("Clear text")
                        contentItem: Icon {
                            symbol: "xmark.circle.fill"
                            size: Theme.body.pixelSize * 1.3
                            color: Theme.tertiaryText
                        }
                        onClicked: composer.text = ""
                    }
                }
            }

            Rectangle {
                objectName: "recordingBox"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                visible: view.phase === Dictation.Recording
                implicitHeight: Theme.controlSize
                radius: height / 2
                color: Theme.secondaryBackground

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.fieldInset
                    anchors.rightMargin: Theme.fieldInset
                    spacing: Theme.spacingRelaxed

                    Label {
                        objectName: "recordingClock"
                        text: Math.floor(composer.dictation.seconds / 60) + ":"
                              + String(composer.dictation.seconds % 60).padStart(2, "0")
                        font.family: Theme.monospaceFamily
                        font.pixelSize: Theme.subheadline.pixelSize
                        color: Theme.secondaryText
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("Recording") + " " + text
                    }
                    WaveformView {
                        Layout.fillWidth: true
                        levels: composer.dictation.levels
                    }
                }
            }

            Rectangle {
                objectName: "transcribingBox"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                visible: view.phase === Dictation.Transcribing
                implicitHeight: Theme.controlSize
                radius: height / 2
                color: Theme.secondaryBackground

                WorkingLabel {
                    objectName: "transcribing"
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.fieldInset
                    anchors.verticalCenter: parent.verticalCenter
                    title: qsTr("Transcribing")
                    startedAt: composer.dictation.transcribingSince
                    font: Theme.subheadline
                }
            }

            AbstractButton {
                id: dictateButton
                objectName: "dictateButton"

                // A spinner stands in for the symbol while dictation starts or transcribes.
                readonly property bool showsSymbol: view.phase === Dictation.Idle || view.phase === Dictation.Recording

                Layout.alignment: Qt.AlignBottom
                implicitWidth: Theme.controlSize
                implicitHeight: Theme.controlSize
                enabled: showsSymbol
                Accessible.name: view.phase === Dictation.Recording ? qsTr("Transcribe") : qsTr("Dictate")
                onClicked: composer.toggleDictation()
                contentItem: Item {
                    CircleIcon {
                        anchors.centerIn: parent
                        visible: dictateButton.showsSymbol
                        symbol: view.phase === Dictation.Recording ? "checkmark" : "mic"
                        prominent: view.phase === Dictation.Recording
                    }
                    BusyIndicator {
                        anchors.fill: parent
                        visible: !dictateButton.showsSymbol
                        running: visible
                        Accessible.ignored: true
                    }
                }
            }

            AbstractButton {
                objectName: "sendButton"
                Layout.alignment: Qt.AlignBottom
                visible: !composer.replyPending
                enabled: composer.canSend
                implicitWidth: Theme.controlSize
                implicitHeight: Theme.controlSize
                Accessible.name: qsTr("Send")
                onClicked: view.send()
                contentItem: Icon {
                    symbol: "arrow.up.circle.fill"
                    size: Theme.sendIconSize
                    color: parent.enabled ? Theme.accent : Theme.tertiaryText
                }
            }
            AbstractButton {
                objectName: "stopButton"
                Layout.alignment: Qt.AlignBottom
                visible: composer.replyPending
                implicitWidth: Theme.controlSize
                implicitHeight: Theme.controlSize
                Accessible.name: qsTr("Stop")
                onClicked: composer.stop()
                contentItem: Icon {
                    symbol: "stop.circle.fill"
                    size: Theme.sendIconSize
                    color: Theme.accent
                }
            }
        }
    }

    FileDialog {
        id: photoDialog
        title: qsTr("Photo Library")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg *.heic *.heif *.webp *.gif *.bmp *.tif *.tiff)")]
        onAccepted: composer.attachFiles(selectedFiles)
    }

    CameraPicker {
        id: camera
        onPicked: picture => composer.attachPicture(picture)
    }

    ConfirmationDialog {
        id: groqKeyAlert
        objectName: "groqKeyAlert"
        title: qsTr("Dictation needs a Groq API key")
        message: qsTr("Add your Groq API key in Settings to dictate messages.")
        actionText: qsTr("Open Settings")
        destructive: false
        onConfirmed: view.openSettings()
    }
}

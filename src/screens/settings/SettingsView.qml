pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.Settings

// The Settings tab: the models, the stored OpenAI key, the Groq key used for dictation, and
// the app's version. Each time it is shown it refreshes the account's model list.
Page {
    id: view
    objectName: "settingsView"

    title: qsTr("Settings")
    background: Rectangle {
        color: Theme.groupedBackground
    }
    onVisibleChanged: if (visible) SettingsStore.refreshModels()
    Component.onCompleted: if (visible) SettingsStore.refreshModels()

    KeyEntry {
        id: groqEntry
        objectName: "groqKeyEntry"
        service: KeyEntry.Groq
    }

    header: ToolBar {
        Material.background: Theme.groupedBackground
        Material.elevation: 0
        Label {
            anchors.centerIn: parent
            text: view.title
            font: Theme.headline
            Accessible.role: Accessible.Heading
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            y: Theme.pageMargin
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(flick.width - 2 * Theme.pageMargin, Theme.formWidth)
            spacing: Theme.spacingScreen

            FormSection {
                title: qsTr("Models")

                ModelPicker {
                    objectName: "textModelPicker"
                    title: qsTr("Text model")
                    selection: SettingsStore.textModel
                    options: SettingsStore.textModels
                    onChosen: model => SettingsStore.setTextModel(model)
                }
                ModelPicker {
                    objectName: "imageModelPicker"
                    title: qsTr("Image model")
                    selection: SettingsStore.imageModel
                    options: SettingsStore.imageModels
                    onChosen: model => SettingsStore.setImageModel(model)
                }
                FormRow {
                    label: qsTr("Speech to text")
                    value: "whisper-large-v3"
                }
            }

            FormSection {
                title: qsTr("OpenAI API key")

                FormRow {
                    objectName: "openAIKeyRow"
                    label: qsTr("Key")
                    value: SettingsTexts.maskedKey(SettingsStore.apiKey)
                    monospaced: true
                }
                FormButton {
                    objectName: "changeOpenAIKeyButton"
                    text: qsTr("Change API key")
                    destructive: true
                    onClicked: confirmKeyChange.open()
                }
            }

            FormSection {
                title: qsTr("Groq API key")
                footerShown: SettingsStore.groqKey === ""

                FormRow {
                    objectName: "groqKeyRow"
                    visible: SettingsStore.groqKey !== ""
                    label: qsTr("Key")
                    value: SettingsTexts.maskedKey(SettingsStore.groqKey)
                    monospaced: true
                }
                FormButton {
                    objectName: "changeGroqKeyButton"
                    visible: SettingsStore.groqKey !== ""
                    text: qsTr("Change API key")
                    destructive: true
                    onClicked: confirmGroqKeyChange.open()
                }
                TextField {
                    id: groqField
                    objectName: "groqKeyField"
                    visible: SettingsStore.groqKey === ""
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.formInset
                    Layout.rightMargin: Theme.formInset
                    text: groqEntry.draft
                    onTextEdited: groqEntry.draft = text
                    placeholderText: SettingsTexts.groqKeyPrefix + "\u2026"
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    font.family: Theme.monospaceFamily
                    font.pixelSize: Theme.body.pixelSize
                    Accessible.name: qsTr("Groq API key")
                    onAccepted: groqEntry.submit()
                }
                RowLayout {
                    visible: SettingsStore.groqKey === ""
                    Layout.fillWidth: true
                    Layout.rightMargin: Theme.formInset
                    spacing: Theme.spacingMedium

                    FormButton {
                        objectName: "saveGroqKeyButton"
                        text: qsTr("Save")
                        enabled: groqEntry.canSubmit
                        onClicked: groqEntry.submit()
                    }
                    BusyIndicator {
                        visible: groqEntry.checking
                        running: groqEntry.checking
                        Layout.preferredWidth: Theme.smallSpinnerSize
                        Layout.preferredHeight: Theme.smallSpinnerSize
                        padding: 0
                    }
                }

                footer: [
                    Label {
                        objectName: "groqProblemLabel"
                        Layout.fillWidth: true
                        visible: SettingsStore.groqKey === "" && groqEntry.problem !== ""
                        wrapMode: Text.WordWrap
                        text: groqEntry.problem
                        font: Theme.footnote
                        color: Theme.red
                    },
                    Label {
                        Layout.fillWidth: true
                        visible: SettingsStore.groqKey === ""
                        wrapMode: Text.WordWrap
                        text: qsTr("Used to dictate messages. It is stored in your desktop's keyring and only sent to %1, along with your recordings.").arg(SettingsTexts.groqHost)
                        font: Theme.footnote
                        color: Theme.secondaryText
                    },
                    LinkButton {
                        visible: SettingsStore.groqKey === ""
                        text: qsTr("Get an API key")
                        address: SettingsTexts.groqKeysPage
                    }
                ]
            }

            FormSection {
                title: qsTr("Notifications")

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.formInset
                    Layout.rightMargin: Theme.formInset
                    Layout.minimumHeight: Theme.rowHeight

                    Label {
                        id: notificationsLabel
                        text: qsTr("Notify when a reply is ready")
                        font: Theme.body
                        wrapMode: Text.WordWrap
                        // Level with the switch when its box is taller than its one line.
                        verticalAlignment: Text.AlignVCenter
                        Layout.fillWidth: true
                    }
                    Switch {
                        objectName: "notificationsSwitch"
                        checked: SettingsStore.notificationsEnabled
                        onToggled: SettingsStore.setNotificationsEnabled(checked)
                        Accessible.name: notificationsLabel.text
                    }
                }
                footer: Label {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: qsTr("When a reply or a mini app finishes while Tovanir Chat is in the background, your desktop shows a notification.")
                    font: Theme.footnote
                    color: Theme.secondaryText
                }
            }

            FormSection {
                title: qsTr("About")
                footerShown: !SettingsStore.keysRemembered

                FormRow {
                    objectName: "versionRow"
                    label: qsTr("Version")
                    value: SettingsTexts.version
                }
                footer: Label {
                    Layout.fillWidth: true
                    visible: !SettingsStore.keysRemembered
                    wrapMode: Text.WordWrap
                    text: SettingsStore.keysNotRememberedText
                    font: Theme.footnote
                    color: Theme.red
                }
            }
        }
    }

    ConfirmationDialog {
        id: confirmKeyChange
        objectName: "confirmKeyChange"
        title: qsTr("Remove the OpenAI API key saved on this device?")
        actionText: qsTr("Remove API key")
        onConfirmed: SettingsStore.forgetAPIKey()
    }

    ConfirmationDialog {
        id: confirmGroqKeyChange
        objectName: "confirmGroqKeyChange"
        title: qsTr("Remove the Groq API key saved on this device?")
        actionText: qsTr("Remove API key")
        onConfirmed: {
            groqEntry.clear()
            SettingsStore.forgetGroqKey()
        }
    }
}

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

    property string groqDraft: ""
    property bool checkingGroq: false
    property string groqProblem: ""
    readonly property string trimmedGroqDraft: groqDraft.trim()

    function saveGroq() {
        if (trimmedGroqDraft === "" || checkingGroq)
            return
        if (trimmedGroqDraft.startsWith(SettingsTexts.openAIKeyPrefix)) {
            groqProblem = qsTr("That looks like an OpenAI API key. Groq uses its own, which start with %1.").arg(SettingsTexts.groqKeyPrefix)
            return
        }
        checkingGroq = true
        groqProblem = ""
        tasks.saveGroqKey(trimmedGroqDraft)
    }

    title: qsTr("Settings")
    background: Rectangle {
        color: Theme.groupedBackground
    }
    onVisibleChanged: if (visible) tasks.refreshModels()
    Component.onCompleted: if (visible) tasks.refreshModels()

    SettingsTasks {
        id: tasks
        onGroqKeySaved: {
            view.groqDraft = ""
            view.checkingGroq = false
        }
        onGroqKeyFailed: (status, message) => {
            view.groqProblem = message !== "" ? message
                : status === 401 ? qsTr("Groq rejected this API key.")
                : qsTr("Couldn't reach Groq. Check your connection and try again.")
            view.checkingGroq = false
        }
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
            y: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(flick.width - 32, 600)
            spacing: 28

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
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    text: view.groqDraft
                    onTextEdited: view.groqDraft = text
                    placeholderText: SettingsTexts.groqKeyPrefix + "\u2026"
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    font.family: Theme.monospaceFamily
                    font.pixelSize: Theme.body.pixelSize
                    Accessible.name: qsTr("Groq API key")
                    onAccepted: view.saveGroq()
                }
                RowLayout {
                    visible: SettingsStore.groqKey === ""
                    Layout.fillWidth: true
                    Layout.rightMargin: 16
                    spacing: 8

                    FormButton {
                        objectName: "saveGroqKeyButton"
                        text: qsTr("Save")
                        enabled: !view.checkingGroq && view.trimmedGroqDraft !== ""
                        onClicked: view.saveGroq()
                    }
                    BusyIndicator {
                        visible: view.checkingGroq
                        running: view.checkingGroq
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        padding: 0
                    }
                }

                footer: [
                    Label {
                        objectName: "groqProblemLabel"
                        Layout.fillWidth: true
                        visible: SettingsStore.groqKey === "" && view.groqProblem !== ""
                        wrapMode: Text.WordWrap
                        text: view.groqProblem
                        font: Theme.footnote
                        color: Theme.red
                    },
                    Label {
                        Layout.fillWidth: true
                        visible: SettingsStore.groqKey === ""
                        wrapMode: Text.WordWrap
                        text: qsTr("Used to dictate messages. It is stored in this device's Keychain and only sent to %1, along with your recordings.").arg(SettingsTexts.groqHost)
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
        onConfirmed: tasks.removeAPIKey()
    }

    ConfirmationDialog {
        id: confirmGroqKeyChange
        objectName: "confirmGroqKeyChange"
        title: qsTr("Remove the Groq API key saved on this device?")
        actionText: qsTr("Remove API key")
        onConfirmed: {
            view.groqDraft = ""
            view.groqProblem = ""
            tasks.removeGroqKey()
        }
    }
}

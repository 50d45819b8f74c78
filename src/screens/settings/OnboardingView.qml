pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.Settings

// Shown instead of the tabs while no OpenAI key is stored: asks for the key, checks it with
// OpenAI and stores it. The stored key then makes the root view show the tabs.
Flickable {
    id: view

    Component.onCompleted: keyField.forceActiveFocus()

    contentWidth: width
    contentHeight: column.implicitHeight + column.anchors.topMargin + 24
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    KeyEntry {
        id: entry
        objectName: "keyEntry"
        service: KeyEntry.OpenAI
    }

    ColumnLayout {
        id: column
        anchors.top: parent.top
        anchors.topMargin: Theme.welcomeTopMargin
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(view.width - 2 * Theme.windowMargin, Theme.welcomeWidth)
        spacing: Theme.spacingScreen

        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingRelaxed

            AppLogo {
                Layout.alignment: Qt.AlignHCenter
                size: Theme.logoSize
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Welcome to Tovanir Chat")
                font: Theme.largeTitle
                Accessible.role: Accessible.Heading
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Chat, and create and edit images from your photos, with OpenAI. Enter your OpenAI API key to get started.")
                font: Theme.body
                color: Theme.secondaryText
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8

            Label {
                id: keyLabel
                text: qsTr("OpenAI API key")
                font.pixelSize: Theme.subheadline.pixelSize
                font.weight: Font.Medium
            }
            TextField {
                id: keyField
                objectName: "keyField"
                Layout.fillWidth: true
                text: entry.draft
                onTextEdited: entry.draft = text
                placeholderText: SettingsTexts.openAIKeyPrefix + "\u2026"
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                font.family: Theme.monospaceFamily
                font.pixelSize: Theme.body.pixelSize
                padding: Theme.fieldInset
                Accessible.name: keyLabel.text
                onAccepted: entry.submit()
                background: Rectangle {
                    radius: Theme.blockRadius
                    color: Theme.secondaryBackground
                    border.width: keyField.activeFocus ? 2 : 0
                    border.color: Theme.accent
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: entry.problem !== ""
                spacing: Theme.spacingSmall

                Icon {
                    Layout.alignment: Qt.AlignTop
                    symbol: "exclamationmark.triangle.fill"
                    size: Theme.footnote.pixelSize * 1.3
                    color: Theme.red
                }
                Label {
                    objectName: "problemLabel"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: entry.problem
                    font: Theme.footnote
                    color: Theme.red
                }
            }
        }

        Button {
            id: continueButton
            objectName: "continueButton"
            Layout.fillWidth: true
            implicitHeight: Theme.bigButtonHeight
            highlighted: true
            enabled: entry.canSubmit
            text: qsTr("Continue")
            Accessible.name: text
            onClicked: entry.submit()
            contentItem: RowLayout {
                spacing: Theme.spacingMedium
                Item {
                    Layout.fillWidth: true
                }
                BusyIndicator {
                    visible: entry.checking
                    running: entry.checking
                    Layout.preferredWidth: Theme.smallSpinnerSize
                    Layout.preferredHeight: Theme.smallSpinnerSize
                    padding: 0
                    Material.accent: Theme.textOnAccent
                }
                Label {
                    text: continueButton.text
                    font: Theme.headline
                    color: continueButton.enabled ? Theme.textOnAccent : Theme.tertiaryText
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Your key is stored in this device's Keychain and is only sent to %1.").arg(SettingsTexts.openAIHost)
                font: Theme.footnote
                color: Theme.secondaryText
            }
            LinkButton {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Get an API key")
                address: SettingsTexts.openAIKeysPage
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                visible: !SettingsStore.keysRemembered
                text: SettingsStore.keysNotRememberedText
                font: Theme.footnote
                color: Theme.red
            }
        }
    }
}

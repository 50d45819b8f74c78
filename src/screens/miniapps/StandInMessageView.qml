import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common

// STAND-IN until the chat screen's MessageView is merged: the result's text, its images, the
// progress while pending, and a failure with Retry and, for a rejected key, "Update API key".
ColumnLayout {
    id: view

    // The result as MiniAppRunner.result gives it.
    required property var message
    signal retry()
    signal updateAPIKey()
    signal imageTapped(url source)

    spacing: 8

    WorkingLabel {
        visible: view.message.status === "pending"
        title: qsTr("Thinking…")
        startedAt: view.message.startedAt ?? new Date()
    }
    TextEdit {
        objectName: "resultText"
        visible: text.length > 0
        text: view.message.text ?? ""
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: Theme.body
        color: Theme.primaryText
        selectionColor: Theme.accent
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Repeater {
        model: view.message.images ?? []
        delegate: Image {
            required property url modelData
            source: modelData
            sourceSize.width: 640
            fillMode: Image.PreserveAspectFit
            Layout.maximumWidth: 320
            Layout.preferredWidth: 320
            Layout.preferredHeight: implicitHeight * 320 / Math.max(1, implicitWidth)
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("Image")
            TapHandler { onTapped: view.imageTapped(parent.source) }
        }
    }
    Label {
        visible: view.message.status === "cancelled"
        text: qsTr("Stopped")
        color: Theme.secondaryText
    }
    Label {
        visible: (view.message.notice ?? "").length > 0
        text: view.message.notice ?? ""
        color: Theme.secondaryText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    ColumnLayout {
        visible: view.message.status === "failed"
        spacing: 6
        Label {
            objectName: "resultError"
            text: view.message.error ?? ""
            color: Theme.red
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Button {
                objectName: "resultRetry"
                text: qsTr("Retry")
                icon.width: 0
                onClicked: view.retry()
            }
            Button {
                objectName: "resultUpdateKey"
                visible: view.message.auth === true
                text: qsTr("Update API key")
                icon.width: 0
                flat: true
                onClicked: view.updateAPIKey()
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.MiniApps

// The editor of one mini app, or of a new one, as a sheet. Each opening starts from the mini
// app as it is stored at that moment; edits reach the store only through Save.
Sheet {
    id: sheet
    objectName: "miniAppEditor"

    // The mini app to edit; "" for a new one.
    property string appId
    // After a save, with the mini app's id.
    signal saved(string appId)

    dismissable: !editor.hasChanges
    onClosed: destroy()

    MiniAppEditor {
        id: editor
        appId: sheet.appId
    }

    function cancel() {
        if (editor.hasChanges)
            discardDialog.open()
        else
            close()
    }

    function save() {
        if (!editor.canSave)
            return
        const id = editor.save()
        close()
        saved(id)
    }

    Shortcut {
        // Qt 6.4's type information exports StandardKey as a value type, which qmllint cannot
        // look up by name.
        sequences: [StandardKey.Save] // qmllint disable unqualified
        enabled: sheet.opened
        onActivated: sheet.save()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SheetHeader {
            Layout.fillWidth: true
            title: editor.isNew ? qsTr("New mini app") : qsTr("Edit mini app")
            leading: ToolButton {
                objectName: "editorCancel"
                text: qsTr("Cancel")
                onClicked: sheet.cancel()
            }
            ToolButton {
                objectName: "editorSave"
                text: qsTr("Save")
                font.weight: Font.DemiBold
                enabled: editor.canSave
                onClicked: sheet.save()
            }
        }

        Flickable {
            id: flick
            objectName: "editorFlick"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: form.implicitHeight + 2 * Theme.formMargin
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: form
                x: Theme.pageMargin
                y: Theme.formMargin
                width: flick.width - 2 * Theme.pageMargin
                spacing: Theme.spacingSection

                FormSection {
                    Layout.fillWidth: true
                    title: qsTr("Name")
                    TextField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.formInset
                        Layout.rightMargin: Theme.formInset
                        background: null
                        font: Theme.body
                        text: editor.name
                        placeholderText: qsTr("Mini app")
                        Accessible.name: qsTr("Name")
                        onTextEdited: editor.name = text
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    title: qsTr("Prompt")
                    footer: Label {
                        Layout.fillWidth: true
                        text: qsTr("Write [[[question]]] wherever you want to be asked something: your answer goes right after it.")
                        font: Theme.footnote
                        color: Theme.secondaryText
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    ScrollView {
                        id: promptScroll
                        contentWidth: availableWidth
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.spacingTight
                        Layout.rightMargin: Theme.spacingTight
                        Layout.preferredHeight: Math.max(180, Math.min(promptArea.implicitHeight, 360))

                        TextArea {
                            id: promptArea
                            objectName: "promptArea"
                            text: editor.prompt
                            wrapMode: TextEdit.Wrap
                            font: Theme.body
                            background: null
                            leftPadding: Theme.spacingLarge
                            rightPadding: Theme.spacingLarge
                            Accessible.name: qsTr("Prompt")
                            onTextChanged: if (text !== editor.prompt) editor.prompt = text

                            // A question added from the dialog lands in the text too.
                            Connections {
                                target: editor
                                function onPromptChanged() {
                                    if (promptArea.text !== editor.prompt)
                                        promptArea.text = editor.prompt
                                }
                            }

                            Label {
                                visible: promptArea.length === 0
                                x: promptArea.leftPadding
                                y: promptArea.topPadding
                                text: qsTr("Write a cover letter for this job:\n[[[Job posting]]]\nIn this tone:\n[[[Tone]]]")
                                font: Theme.body
                                color: Theme.tertiaryText
                                Accessible.ignored: true
                            }
                        }
                    }
                    FormButton {
                        objectName: "addQuestion"
                        text: qsTr("Add question")
                        onClicked: {
                            questionField.text = ""
                            questionDialog.open()
                        }
                    }
                }

                FormSection {
                    objectName: "questionsSection"
                    Layout.fillWidth: true
                    title: qsTr("Questions")

                    Repeater {
                        model: editor.questions
                        delegate: RowLayout {
                            id: questionRow
                            required property string modelData
                            spacing: Theme.spacingRelaxed
                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.formInset
                            Layout.rightMargin: Theme.formInset
                            Layout.minimumHeight: Theme.rowHeight
                            Icon {
                                symbol: "questionmark.bubble"
                                color: Theme.accent
                            }
                            Label {
                                objectName: "question-" + questionRow.modelData
                                text: questionRow.modelData
                                font: Theme.body
                                wrapMode: Text.Wrap
                                Layout.fillWidth: true
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                            }
                        }
                    }
                    Label {
                        objectName: "noQuestions"
                        visible: editor.questions.length === 0
                        text: qsTr("No questions yet: it will be sent as it is.")
                        font: Theme.body
                        color: Theme.secondaryText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                        Layout.margins: Theme.formInset
                        Layout.topMargin: Theme.spacingRelaxed
                        Layout.bottomMargin: Theme.spacingRelaxed
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    title: qsTr("Files and images")
                    footer: Label {
                        Layout.fillWidth: true
                        text: qsTr("Fields to add files or images when running it. Each one is sent with its title.")
                        font: Theme.footnote
                        color: Theme.secondaryText
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    Repeater {
                        objectName: "fieldRows"
                        model: editor.inputs.length
                        delegate: RowLayout {
                            id: fieldRow
                            required property int index
                            readonly property var field: editor.inputs[index] ?? ({})
                            spacing: Theme.spacingMedium
                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.spacingLarge
                            Layout.rightMargin: Theme.spacingTight

                            ComboBox {
                                objectName: "fieldKind-" + fieldRow.index
                                model: [qsTr("Image"), qsTr("File")]
                                currentIndex: fieldRow.field.kind === "file" ? 1 : 0
                                Accessible.name: qsTr("Kind")
                                // The box's text field would otherwise be read as a nameless field.
                                Component.onCompleted: contentItem.Accessible.name = Qt.binding(() => displayText)
                                onActivated: (i) => editor.setFieldKind(fieldRow.index, i === 1 ? "file" : "image")
                            }
                            TextField {
                                objectName: "fieldTitle-" + fieldRow.index
                                Layout.fillWidth: true
                                text: fieldRow.field.title ?? ""
                                placeholderText: qsTr("Title or question")
                                Accessible.name: qsTr("Title or question")
                                onTextEdited: editor.setFieldTitle(fieldRow.index, text)
                            }
                            ToolButton {
                                objectName: "removeField-" + fieldRow.index
                                text: Symbols.glyph("trash")
                                font.family: Symbols.family
                                font.pixelSize: Theme.toolIconSize
                                Material.foreground: Theme.red
                                Accessible.name: qsTr("Remove field")
                                ToolTip.visible: hovered
                                ToolTip.text: Accessible.name
                                onClicked: editor.removeField(fieldRow.index)
                            }
                        }
                    }
                    FormButton {
                        id: addField
                        objectName: "addField"
                        text: qsTr("Add field")
                        onClicked: addFieldMenu.open()
                        Menu {
                            id: addFieldMenu
                            objectName: "addFieldMenu"
                            y: addField.height
                            x: Theme.spacingMedium
                            MenuItem {
                                objectName: "addImageField"
                                text: qsTr("Image")
                                onTriggered: editor.addField("image")
                            }
                            MenuItem {
                                objectName: "addFileField"
                                text: qsTr("File")
                                onTriggered: editor.addField("file")
                            }
                        }
                    }
                }

                FormSection {
                    Layout.fillWidth: true
                    visible: !editor.isNew
                    FormButton {
                        objectName: "editorDelete"
                        text: qsTr("Delete mini app")
                        destructive: true
                        onClicked: deleteDialog.open()
                    }
                }
            }
        }
    }

    Dialog {
        id: questionDialog
        objectName: "addQuestionDialog"
        title: qsTr("Add question")
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(420, sheet.width - 40)
        standardButtons: Dialog.NoButton
        onOpened: questionField.forceActiveFocus()

        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spacingLarge
            Label {
                text: qsTr("It is asked every time the mini app runs, and the answer goes right after it in the prompt.")
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextField {
                id: questionField
                objectName: "questionField"
                placeholderText: qsTr("Question")
                Accessible.name: qsTr("Question")
                Layout.fillWidth: true
                onAccepted: questionDialog.accept()
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "questionCancel"
                text: qsTr("Cancel")
                flat: true
                DialogButtonBox.buttonRole: Dialog.RejectRole
            }
            Button {
                id: questionAdd
                objectName: "questionAdd"
                text: qsTr("Add")
                flat: true
                DialogButtonBox.buttonRole: Dialog.AcceptRole
            }
        }
        onAccepted: editor.addQuestion(questionField.text)
    }

    ConfirmationDialog {
        id: discardDialog
        objectName: "discardDialog"
        title: qsTr("Discard your changes?")
        actionText: qsTr("Discard changes")
        onConfirmed: sheet.close()
    }

    ConfirmationDialog {
        id: deleteDialog
        objectName: "editorDeleteDialog"
        title: qsTr("Delete this mini app? Its last result will be deleted too.")
        actionText: qsTr("Delete mini app")
        onConfirmed: {
            editor.deleteApp()
            sheet.close()
        }
    }
}

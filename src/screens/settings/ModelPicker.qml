pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common

// A form row choosing a model: the options as given and "Custom…", which asks for any model
// identifier. Choosing reports the model through chosen(); the owner stores it, and the
// selection then comes back through `selection`.
RowLayout {
    id: picker

    required property string title
    required property string selection
    required property var options
    // The options as a script array, whatever list type the store hands out.
    readonly property var choices: Array.from(options)
    property bool enteringCustom: false
    property string custom: ""

    signal chosen(string model)

    function saveCustom() {
        const model = custom.trim()
        if (model !== "")
            chosen(model)
        enteringCustom = false
    }

    onEnteringCustomChanged: enteringCustom ? customDialog.open() : customDialog.close()

    Layout.fillWidth: true
    Layout.leftMargin: Theme.formInset
    Layout.rightMargin: 8
    Layout.minimumHeight: Theme.pickerRowHeight
    spacing: Theme.spacingLarge

    Label {
        id: titleLabel
        text: picker.title
        font: Theme.body
    }
    // The box takes the rest of the row with its text against the trailing edge, so a long
    // model name elides only when the row is too narrow for it.
    ComboBox {
        id: box
        objectName: "modelBox"
        Layout.fillWidth: true
        flat: true
        model: picker.choices.concat([qsTr("Custom…")])
        currentIndex: picker.choices.indexOf(picker.selection)
        displayText: picker.selection
        font: Theme.body
        Accessible.name: picker.title
        // A plain label: the box's own text field would be a second, nameless control.
        contentItem: Label {
            leftPadding: 12
            text: box.displayText
            font: box.font
            color: Theme.secondaryText
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideMiddle
        }
        onActivated: index => {
            if (index < picker.choices.length) {
                picker.chosen(picker.choices[index])
            } else {
                picker.custom = ""
                picker.enteringCustom = true
            }
            // The store's selection, not the menu, decides what shows.
            currentIndex = Qt.binding(() => picker.choices.indexOf(picker.selection))
        }
    }

    Dialog {
        id: customDialog
        objectName: "customModelDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(Overlay.overlay ? Overlay.overlay.width - 2 * Theme.windowMargin : Theme.dialogWidth,
                        Theme.dialogWidth)
        modal: true
        title: picker.title
        // On the window's overlay, outside the screen: its texts as written, whatever window
        // shows it.
        font.capitalization: Font.MixedCase
        onClosed: picker.enteringCustom = false
        onOpened: customField.forceActiveFocus()

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: Theme.spacingLarge

            Label {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("The ID of any OpenAI model, as in the API.")
                font: Theme.subheadline
                color: Theme.secondaryText
            }
            TextField {
                id: customField
                objectName: "customModelField"
                Layout.fillWidth: true
                placeholderText: qsTr("Model ID")
                text: picker.custom
                onTextEdited: picker.custom = text
                inputMethodHints: Qt.ImhNoAutoUppercase
                Accessible.name: placeholderText
                onAccepted: picker.saveCustom()
            }
        }

        footer: DialogButtonBox {
            alignment: Qt.AlignRight
            Button {
                text: qsTr("Cancel")
                flat: true
                onClicked: picker.enteringCustom = false
            }
            Button {
                objectName: "saveCustomModelButton"
                text: qsTr("Save")
                flat: true
                onClicked: picker.saveCustom()
            }
        }
    }
}

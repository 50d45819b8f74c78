import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common

// A fenced code block: its language (or "code") and a Copy button above the code, shown
// verbatim in a monospaced font; long lines scroll sideways instead of wrapping.
Rectangle {
    id: view

    required property string language
    required property string code
    property bool copied: false

    implicitHeight: column.implicitHeight
    radius: Theme.blockRadius
    color: Theme.secondaryBackground

    // One timer for a series of taps: "Copied" goes 2 seconds after the first of them.
    Timer {
        id: copiedTimer
        interval: 2000
        onTriggered: view.copied = false
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.cardPadding
            Layout.rightMargin: Theme.cardPadding
            Layout.topMargin: Theme.spacingHairline
            Layout.bottomMargin: Theme.spacingHairline

            Label {
                text: view.language !== "" ? view.language : qsTr("code")
                textFormat: Text.PlainText
                font: Theme.caption
                color: Theme.secondaryText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            ToolButton {
                id: copyButton
                objectName: "copyCodeButton"
                text: view.copied ? qsTr("Copied") : qsTr("Copy")
                font: Theme.caption
                Accessible.name: text
                implicitHeight: Theme.toolButtonSize
                onClicked: {
                    Clipboard.setText(view.code)
                    view.copied = true
                    if (!copiedTimer.running)
                        copiedTimer.start()
                }
                contentItem: Row {
                    spacing: Theme.spacingTight
                    Icon {
                        symbol: view.copied ? "checkmark" : "doc.on.doc"
                        size: Theme.caption.pixelSize * 1.3
                        color: Theme.secondaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: copyButton.text
                        font: Theme.caption
                        color: Theme.secondaryText
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            implicitHeight: codeText.implicitHeight
            contentWidth: codeText.implicitWidth
            contentHeight: codeText.implicitHeight
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.horizontal: ScrollBar {
                policy: ScrollBar.AsNeeded
            }

            TextEdit {
                id: codeText
                objectName: "codeText"
                text: view.code
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                padding: Theme.cardPadding
                font.family: Theme.monospaceFamily
                font.pixelSize: Theme.footnote.pixelSize
                color: Theme.primaryText
                selectionColor: Theme.accent
                selectedTextColor: Theme.textOnAccent
                Accessible.role: Accessible.StaticText
                Accessible.name: view.code
            }
        }
    }
}

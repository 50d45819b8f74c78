import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.MiniApps

// The raw request or response of a mini app's last run, readable: sorted keys, long unbroken
// strings shortened. Copy puts the full text on the clipboard.
Sheet {
    id: sheet

    property alias appId: document.appId
    property alias part: document.part

    objectName: "rawJSONSheet"
    onClosed: destroy()

    RawJSONDocument {
        id: document
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SheetHeader {
            Layout.fillWidth: true
            title: qsTr("Raw JSON")
            leading: ToolButton {
                objectName: "rawClose"
                text: qsTr("Close")
                onClicked: sheet.close()
            }
            ToolButton {
                objectName: "rawCopy"
                text: Symbols.glyph("doc.on.doc")
                font.family: Symbols.family
                font.pixelSize: Theme.toolIconSize
                enabled: document.hasDocument
                Accessible.name: qsTr("Copy")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: document.copy()
            }
        }

        TabBar {
            id: partPicker
            objectName: "rawPartPicker"
            Layout.fillWidth: true
            Layout.margins: Theme.spacingLarge
            currentIndex: document.part === RawJSONDocument.Response ? 1 : 0
            Accessible.name: qsTr("Raw JSON")
            onCurrentIndexChanged: document.part = currentIndex === 1 ? RawJSONDocument.Response : RawJSONDocument.Request
            TabButton {
                objectName: "rawRequestTab"
                text: qsTr("Request")
            }
            TabButton {
                objectName: "rawResponseTab"
                text: qsTr("Response")
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ScrollView {
                id: scroll
                anchors.fill: parent
                anchors.margins: Theme.spacingLarge
                visible: document.loaded
                ScrollBar.vertical.policy: ScrollBar.AsNeeded

                TextArea {
                    id: rawText
                    objectName: "rawText"
                    text: document.text
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.NoWrap
                    textFormat: TextEdit.PlainText
                    font.family: Theme.monospaceFamily
                    font.pixelSize: Theme.footnote.pixelSize
                    color: Theme.primaryText
                    background: null
                    Accessible.name: qsTr("Raw JSON")
                }
            }

            BusyIndicator {
                objectName: "rawLoading"
                anchors.centerIn: parent
                visible: !document.loaded && document.hasDocument
                running: visible
                Accessible.name: qsTr("Loading")
            }

            EmptyStateView {
                objectName: "rawEmpty"
                anchors.centerIn: parent
                visible: !document.hasDocument
                symbol: "curlybraces"
                title: document.part === RawJSONDocument.Response ? qsTr("Waiting for the response…")
                                                                  : qsTr("Not available yet.")
            }
        }
    }
}

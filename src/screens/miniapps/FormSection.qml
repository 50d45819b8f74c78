import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common

// One group of a form: an optional header above a rounded card holding the rows, and an
// optional footer below it.
ColumnLayout {
    id: section

    property string header
    property string footer
    property color footerColor: Theme.secondaryText
    default property alias rows: card.data
    // Files dropped onto the card arrive here when set.
    property bool acceptsDrops: false
    signal filesDropped(var urls)

    spacing: 6
    Layout.fillWidth: true

    Label {
        visible: section.header.length > 0
        text: section.header
        font: Theme.footnote
        color: Theme.secondaryText
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.leftMargin: 14
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 2 * card.anchors.margins
        radius: 10
        color: Theme.dark ? Theme.secondaryBackground : Theme.background
        visible: card.children.length > 0

        DropArea {
            anchors.fill: parent
            enabled: section.acceptsDrops
            keys: ["text/uri-list"]
            onDropped: (drop) => {
                if (!drop.hasUrls)
                    return
                section.filesDropped(drop.urls)
                drop.acceptProposedAction()
            }
            Rectangle {
                anchors.fill: parent
                visible: parent.containsDrag
                color: "transparent"
                border.color: Theme.accent
                border.width: 2
                radius: 10
            }
        }

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
        }
    }

    Label {
        visible: section.footer.length > 0
        text: section.footer
        font: Theme.footnote
        color: section.footerColor
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

import QtQuick
import QtQuick.Layouts
import Tovanir.Common

// A form section that takes files dropped onto it, outlined in the accent colour while
// something is dragged over it.
Item {
    id: field

    property alias title: section.title
    default property alias rows: section.rows
    signal filesDropped(var urls)

    Layout.fillWidth: true
    implicitHeight: section.implicitHeight

    FormSection {
        id: section
        width: parent.width
    }

    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: (event) => {
            if (!event.hasUrls)
                return
            field.filesDropped(event.urls)
            event.acceptProposedAction()
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: drop.containsDrag
        color: "transparent"
        border.color: Theme.accent
        border.width: 2
        radius: Theme.cardRadius
    }
}

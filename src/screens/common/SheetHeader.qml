import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovanir.Common

// The bar of a sheet: a leading action, the inline title, and a trailing action.
ToolBar {
    id: bar

    property string title
    default property alias trailing: trailingRow.data
    property alias leading: leadingRow.data

    Material.background: Theme.dark ? Theme.secondaryBackground : Theme.background
    Material.elevation: 0
    Material.foreground: Theme.primaryText

    Row {
        id: leadingRow
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingSmall
        anchors.verticalCenter: parent.verticalCenter
    }
    Label {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * Math.max(leadingRow.width, trailingRow.width)
                        - 2 * Theme.spacingLarge)
        text: bar.title
        font: Theme.headline
        color: Theme.primaryText
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        id: trailingRow
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingSmall
        anchors.verticalCenter: parent.verticalCenter
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.separator
    }
}

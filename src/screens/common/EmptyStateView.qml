import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common

// A centred symbol, title and optional description for a screen with nothing to show yet;
// an action can be placed under it.
ColumnLayout {
    id: empty

    required property string symbol
    required property string title
    property string description
    default property alias actions: actionRow.data

    spacing: Theme.spacingRelaxed
    width: Math.min(parent ? parent.width - 2 * Theme.windowMargin
 : Theme.emptyStateWidth, Theme.emptyStateWidth)

    Icon {
        symbol: empty.symbol
        size: Theme.emptyStateIconSize
        color: Theme.secondaryText
        Layout.alignment: Qt.AlignHCenter
    }
    Label {
        text: empty.title
        font: Theme.title2
        color: Theme.primaryText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Label {
        visible: empty.description.length > 0
        text: empty.description
        font: Theme.callout
        color: Theme.secondaryText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Row {
        id: actionRow
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: Theme.spacingSmall
    }
}

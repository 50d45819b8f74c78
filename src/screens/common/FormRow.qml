import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A row of a form section: a label on the leading side and its value on the trailing side.
RowLayout {
    id: row

    required property string label
    property string value
    property bool monospaced: false

    Layout.fillWidth: true
    Layout.leftMargin: Theme.formInset
    Layout.rightMargin: Theme.formInset
    Layout.minimumHeight: Theme.rowHeight
    spacing: Theme.spacingLarge

    Label {
        text: row.label
        font: Theme.body
    }
    // The value takes the rest of the row, set against its trailing edge; only it gives way
    // (eliding in the middle) when the row is too narrow for both.
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        text: row.value
        font.pixelSize: Theme.body.pixelSize
        font.family: row.monospaced ? Theme.monospaceFamily : Theme.body.family
        color: Theme.secondaryText
        elide: Text.ElideMiddle
    }
}

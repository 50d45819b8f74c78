import QtQuick
import QtQuick.Controls

// A link in running text that opens its address in the browser.
AbstractButton {
    id: link

    required property url address

    Accessible.role: Accessible.Link
    Accessible.name: text
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: Theme.spacingHairline
    font.pixelSize: Theme.footnote.pixelSize
    font.weight: Font.Medium
    onClicked: Qt.openUrlExternally(address)

    // Underlined while pointed at or focused by the keyboard.
    font.underline: hovered || visualFocus
    contentItem: Label {
        text: link.text
        font: link.font
        color: Theme.accent
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}

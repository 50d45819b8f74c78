import QtQuick
import QtQuick.Controls

// A link in running text that opens its address in the browser.
AbstractButton {
    id: link

    required property url address
    property font font: Theme.footnote

    Accessible.role: Accessible.Link
    Accessible.name: text
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 2
    onClicked: Qt.openUrlExternally(address)

    contentItem: Label {
        text: link.text
        font.pixelSize: link.font.pixelSize
        font.weight: Font.Medium
        font.underline: link.hovered || link.visualFocus
        color: Theme.accent
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}

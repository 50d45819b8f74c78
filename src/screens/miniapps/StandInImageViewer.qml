import QtQuick
import QtQuick.Controls
import Tovanir.Common

// STAND-IN until the chat screen's ImageViewer is merged: the image over the whole window,
// closed with Escape, a click or the Close button.
Popup {
    id: viewer

    property url source

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent.width
    height: parent.height
    modal: true
    padding: 0
    background: Rectangle { color: "black" }
    onClosed: destroy()

    Image {
        anchors.fill: parent
        anchors.margins: 24
        source: viewer.source
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        Accessible.role: Accessible.Graphic
        Accessible.name: qsTr("Image")
        TapHandler { onTapped: viewer.close() }
    }
    ToolButton {
        anchors.right: parent.right
        anchors.top: parent.top
        text: Symbols.glyph("xmark")
        font.family: Symbols.family
        font.pixelSize: 24
        palette.buttonText: "white"
        Accessible.name: qsTr("Close")
        onClicked: viewer.close()
    }
}

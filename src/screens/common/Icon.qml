import QtQuick

// One symbol of the app's icon font, named as in Symbols ("doc.on.doc", "sparkles", …).
// Decorative: the control that shows it carries the accessible name.
Text {
    required property string symbol
    property real size: Theme.body.pixelSize * 1.35

    text: Symbols.glyph(symbol)
    font.family: Symbols.family
    font.pixelSize: size
    color: Theme.primaryText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}

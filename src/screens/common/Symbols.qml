pragma Singleton
import QtQuick

// The one table from the symbol names the screens use to glyphs of the "Material Icons" font
// (Debian's fonts-material-design-icons-iconfont, loaded from its installed file). Icon draws
// them; an unknown name draws nothing.
QtObject {
    readonly property FontLoader loader: FontLoader {
        source: "file:///usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    }
    readonly property string family: loader.status === FontLoader.Ready ? loader.name : "Material Icons"

    readonly property var glyphs: ({
        "arrow.clockwise": "\ue5d5",
        "arrow.up.circle.fill": "\uf182",
        "arrow.up.right.square": "\ue89e",
        "bubble.left.and.bubble.right": "\ue0bf",
        "camera": "\ue412",
        "checkmark": "\ue5ca",
        "chevron.down": "\ue5cf",
        "chevron.left": "\ue5cb",
        "curlybraces": "\uead3",
        "doc": "\ue24d",
        "doc.badge.plus": "\ue89c",
        "doc.on.clipboard": "\ue14f",
        "doc.on.doc": "\ue14d",
        "doc.text": "\ue873",
        "exclamationmark.circle.fill": "\ue000",
        "exclamationmark.triangle": "\uf083",
        "exclamationmark.triangle.fill": "\ue002",
        "gearshape": "\ue8b8",
        "link": "\ue157",
        "mic": "\ue029",
        "paperplane.fill": "\ue163",
        "pencil": "\ue3c9",
        "photo": "\ue3f4",
        "photo.badge.plus": "\ue43e",
        "photo.on.rectangle": "\ue413",
        "plus": "\ue145",
        "plus.bubble": "\ue266",
        "questionmark.bubble": "\ue94c",
        "sparkles": "\ue65f",
        "square.and.arrow.down": "\uf090",
        "square.and.arrow.up": "\ue6b8",
        "square.and.pencil": "\ue745",
        "stop.circle": "\uef71",
        "stop.circle.fill": "\uef71",
        "stop.fill": "\ue047",
        "trash": "\ue872",
        "xmark": "\ue5cd",
        "xmark.circle.fill": "\ue5c9"
    })

    function glyph(name) {
        return glyphs[name] ?? ""
    }
}

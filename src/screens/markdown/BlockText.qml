import QtQuick
import QtQuick.Controls
import Tovanir.Common

// One piece of a reply's text: selectable, read-only, wrapping, with links that open in the
// browser and show their address while the pointer is over them. Rich text only where the
// Markdown has styling; the accessibility tree gets the plain reading.
TextEdit {
    id: block

    required property string displayText
    required property bool rich
    required property string accessibleText

    // Links in the theme's accent colour, readable on light and dark backgrounds.
    text: rich ? displayText.replace(/<a href=/g, "<a style=\"color:" + Theme.accent + "\" href=") : displayText
    textFormat: rich ? TextEdit.RichText : TextEdit.PlainText
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    font: Theme.body
    color: Theme.primaryText
    selectionColor: Theme.accent
    selectedTextColor: Theme.textOnAccent
    activeFocusOnPress: false

    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleText

    onLinkActivated: link => {
        // The Markdown reader gives targets only to these; anything else is never opened.
        if (/^(https?|mailto):/i.test(link))
            Qt.openUrlExternally(link)
    }

    ToolTip.visible: hoveredLink !== ""
    ToolTip.text: hoveredLink
    ToolTip.delay: 400

    HoverHandler {
        cursorShape: block.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Tovanir.Common
import Tovanir.Markdown

// The items of one list block: each its marker as written (a bullet, a task box or the number
// the reply wrote) and its text, indented a step per level.
Column {
    id: list

    // MarkdownListItem values.
    required property var items
    readonly property int levelIndent: 18

    spacing: Theme.spacingSmall

    Repeater {
        model: list.items

        Row {
            id: row

            required property markdownListItem modelData

            width: list.width
            leftPadding: modelData.level * list.levelIndent
            spacing: Theme.spacingMedium

            Text {
                id: marker
                text: row.modelData.marker
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.secondaryText
                Accessible.ignored: true
            }
            BlockText {
                width: row.width - row.leftPadding - marker.width - row.spacing
                displayText: row.modelData.displayText
                rich: row.modelData.rich
                accessibleText: row.modelData.accessibleMarker !== ""
                                ? row.modelData.accessibleMarker + " " + row.modelData.accessibleText
                                : row.modelData.accessibleText
            }
        }
    }
}

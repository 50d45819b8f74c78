import QtQuick
import Tovanir.Common

// The items of one list block, 6 apart: each its marker as written (a bullet, a task box or
// the number the reply wrote) and its text, indented 18 per level.
Column {
    id: list

    required property var items

    spacing: 6

    Repeater {
        model: list.items

        Row {
            id: row

            required property var modelData

            width: list.width
            leftPadding: modelData.level * 18
            spacing: 8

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

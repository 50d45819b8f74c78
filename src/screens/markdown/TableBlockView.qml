pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.Markdown

// A table: the header in bold, a divider, then the rows, each with exactly the header's number
// of cells (MarkdownBlocks reconciles them). Cells do not wrap: a wide table scrolls sideways.
Rectangle {
    id: table

    required property int columns
    // MarkdownText values.
    required property var cells

    implicitHeight: grid.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.blockRadius
    color: Theme.secondaryBackground

    Flickable {
        anchors.fill: parent
        contentWidth: grid.implicitWidth + 2 * Theme.cardPadding
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {
            policy: ScrollBar.AsNeeded
        }

        GridLayout {
            id: grid
            x: Theme.cardPadding
            y: Theme.cardPadding
            columns: Math.max(1, table.columns)
            columnSpacing: Theme.spacingXLarge
            rowSpacing: Theme.spacingMedium

            Repeater {
                model: table.cells.slice(0, table.columns)
                BlockText {
                    required property markdownText modelData
                    displayText: modelData.displayText
                    rich: modelData.rich
                    accessibleText: modelData.accessibleText
                    wrapMode: TextEdit.NoWrap
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.bold: true
                    Accessible.role: Accessible.ColumnHeader
                }
            }

            Rectangle {
                Layout.columnSpan: grid.columns
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }

            Repeater {
                model: table.cells.slice(table.columns)
                BlockText {
                    required property markdownText modelData
                    displayText: modelData.displayText
                    rich: modelData.rich
                    accessibleText: modelData.accessibleText
                    wrapMode: TextEdit.NoWrap
                    font.pixelSize: Theme.subheadline.pixelSize
                    Accessible.role: Accessible.Cell
                }
            }
        }
    }
}

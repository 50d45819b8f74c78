pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.Markdown

// A table: the header in bold, a divider, then the rows, each with exactly the header's number
// of cells (MarkdownBlocks reconciles them). Cells do not wrap: a wide table scrolls sideways.
// A long table comes in pieces drawn as one: the later ones without the header, square where
// they join, each laying out the table's widest cells unseen so that its columns line up.
Rectangle {
    id: table

    required property int columns
    // MarkdownText values.
    required property var cells
    required property bool headerShown
    required property bool continuedAbove
    required property bool continuedBelow
    // MarkdownText values.
    required property var sizingCells

    readonly property int topInset: continuedAbove ? grid.rowSpacing / 2 : Theme.cardPadding
    readonly property int bottomInset: continuedBelow ? grid.rowSpacing / 2 : Theme.cardPadding
    // The unseen row of widest cells has no height but is followed by a row's spacing.
    readonly property int sizingHeight: sizingCells.length > 0 ? grid.rowSpacing : 0

    implicitHeight: grid.implicitHeight - sizingHeight + topInset + bottomInset
    radius: Theme.blockRadius
    color: Theme.secondaryBackground

    Rectangle {
        visible: table.continuedAbove
        width: parent.width
        height: parent.radius
        color: parent.color
    }
    Rectangle {
        visible: table.continuedBelow
        anchors.bottom: parent.bottom
        width: parent.width
        height: parent.radius
        color: parent.color
    }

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
            y: table.topInset - table.sizingHeight
            columns: Math.max(1, table.columns)
            columnSpacing: Theme.spacingXLarge
            rowSpacing: Theme.spacingMedium

            Repeater {
                model: table.sizingCells
                BlockText {
                    required property markdownText modelData
                    displayText: modelData.displayText
                    rich: modelData.rich
                    accessibleText: modelData.accessibleText
                    wrapMode: TextEdit.NoWrap
                    font.pixelSize: Theme.subheadline.pixelSize
                    font.bold: true
                    opacity: 0
                    Layout.maximumHeight: 0
                    Accessible.ignored: true
                }
            }

            Repeater {
                model: table.headerShown ? table.cells.slice(0, table.columns) : []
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
                visible: table.headerShown
                Layout.columnSpan: grid.columns
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.separator
            }

            Repeater {
                model: table.cells.slice(table.headerShown ? table.columns : 0)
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

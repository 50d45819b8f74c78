import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A section of a settings-style form: a header, its rows on a rounded card, and an optional
// footer below the card. Rows are laid out in a column and fill its width.
ColumnLayout {
    id: section

    property string title
    default property alias rows: card.data
    property alias footer: footerColumn.data
    // Whether the footer shows. Set it when all of the footer's items can hide at once: a column
    // whose items have all gone keeps the height they had.
    property bool footerShown: true

    spacing: Theme.spacingSmall

    Label {
        Layout.leftMargin: Theme.formInset
        Layout.fillWidth: true
        text: section.title
        font: Theme.footnote
        color: Theme.secondaryText
        visible: text !== ""
        Accessible.role: Accessible.Heading
    }

    Pane {
        Layout.fillWidth: true
        padding: 0
        topPadding: Theme.spacingTight
        bottomPadding: Theme.spacingTight
        background: Rectangle {
            radius: Theme.cardRadius
            color: Theme.dark ? Theme.secondaryBackground : Theme.background
        }

        ColumnLayout {
            id: card
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }

    ColumnLayout {
        id: footerColumn
        Layout.leftMargin: Theme.formInset
        Layout.rightMargin: Theme.formInset
        Layout.fillWidth: true
        spacing: Theme.spacingSmall
        visible: section.footerShown && children.length > 0
    }
}

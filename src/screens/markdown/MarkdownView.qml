pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import Tovanir.Common
import Tovanir.Markdown

// A reply's Markdown as a column of blocks, each drawn by the delegate of its kind.
// Give it a width; its height follows. The text is parsed once per change (MarkdownBlocks), and
// every piece of text is selectable and read by screen readers. A part of a long reply shows
// the blocks given for it instead (MarkdownParts, through the conversation's list).
Column {
    id: view

    required property string text
    property MarkdownBlocks blocks: null
    // The background of code and table blocks: one that stands out from what the view is on.
    property color blockColor: Theme.secondaryBackground

    spacing: Theme.spacingLarge

    MarkdownBlocks {
        id: wholeText
        text: view.blocks ? "" : view.text
    }

    Repeater {
        model: view.blocks ?? wholeText

        delegate: DelegateChooser {
            role: "kind"

            DelegateChoice {
                roleValue: MarkdownBlocks.Paragraph
                BlockText {
                    width: view.width
                }
            }

            DelegateChoice {
                roleValue: MarkdownBlocks.Heading
                BlockText {
                    required property int level

                    width: view.width
                    topPadding: level <= 2 ? 4 : 0
                    font.pixelSize: (level === 1 ? Theme.title2 : level === 2 ? Theme.title3
                                     : level === 3 ? Theme.headline : Theme.subheadline).pixelSize
                    font.weight: level === 3 ? Theme.headline.weight : Font.Bold
                    Accessible.role: Accessible.Heading
                }
            }

            DelegateChoice {
                roleValue: MarkdownBlocks.Quote
                Row {
                    id: quote

                    required property string displayText
                    required property bool rich
                    required property string accessibleText

                    width: view.width
                    spacing: Theme.spacingRelaxed

                    Rectangle {
                        id: quoteBar
                        width: 3
                        height: quoteText.height
                        radius: width / 2
                        color: Qt.rgba(Theme.secondaryText.r, Theme.secondaryText.g, Theme.secondaryText.b, 0.4)
                    }
                    BlockText {
                        id: quoteText
                        width: quote.width - quoteBar.width - quote.spacing
                        displayText: quote.displayText
                        rich: quote.rich
                        accessibleText: quote.accessibleText
                        color: Theme.secondaryText
                    }
                }
            }

            DelegateChoice {
                roleValue: MarkdownBlocks.List
                ListBlockView {
                    width: view.width
                }
            }

            DelegateChoice {
                roleValue: MarkdownBlocks.Code
                CodeBlockView {
                    width: view.width
                    color: view.blockColor
                }
            }

            DelegateChoice {
                roleValue: MarkdownBlocks.Table
                TableBlockView {
                    width: view.width
                    color: view.blockColor
                }
            }

            DelegateChoice {
                roleValue: MarkdownBlocks.Rule
                Rectangle {
                    width: view.width
                    height: 1
                    color: Theme.separator
                    Accessible.role: Accessible.Separator
                    Accessible.name: qsTr("Divider")
                }
            }
        }
    }
}

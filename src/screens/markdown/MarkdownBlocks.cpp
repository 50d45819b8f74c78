/*
 * Turns Markdown into the rows of a list model. The text is parsed into blocks, a visitor makes
 * one row of each block, and the inline text inside goes through one helper that yields both the
 * shown form and the plain reading. The rows come either from a text set on the model or
 * ready-made from a caller, and both ways replace the whole list inside a model reset. Making rows
 * needs no model, so they can be laid out and cut up first.
 */
#include "screens/markdown/MarkdownBlocks.h"

#include "markdown/InlineMarkdown.h"
#include "markdown/InlineText.h"
#include "markdown/Markdown.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

struct Inline
{
    QString display;
    bool rich = false;
    QString accessibleText;
};

// Walks the spans once, joining their text into the plain reading and noting whether one has a
// style or a link. "a **b**" joins to "a b" with a styled span, so the rich form is built as well;
// for "a b" the plain reading is also what is shown.
Inline inlineContent(QStringView markdown)
{
    const Markdown::InlineSpans spans = Markdown::inlineSpans(markdown);
    Inline content;
    bool styled = false;
    for (const Markdown::InlineSpan &span : spans) {
        content.accessibleText += span.text;
        styled = styled || span.styles || !span.link.isEmpty();
    }
    if (styled) {
        // Works from the Markdown again, not from the spans, so only styled text pays for the
        // second pass.
        content.display = inlineText(markdown);
        content.rich = true;
    } else {
        content.display = content.accessibleText;
    }
    return content;
}

// The variant must hold a MarkdownText: MarkdownParts weighs cells by unwrapping that type, and
// another type would weigh as an empty text.
QVariant cell(QStringView markdown)
{
    const Inline content = inlineContent(markdown);
    return QVariant::fromValue(MarkdownText{content.display, content.rich, content.accessibleText});
}

// What a screen reader says for a marker: task boxes are read as words, bullets not at all,
// numbers as they are.
QString accessibleMarker(const QString &marker)
{
    if (marker == u"\u2022")
        return {};
    if (marker == u"\u2610")
        //: read by a screen reader before an open item of a task list
        return QCoreApplication::translate("MarkdownBlocks", "To do:");
    // Matched by its first character, so a ticked box with a variation selector after it still
    // counts as done.
    if (marker.startsWith(u'\u2611'))
        //: read by a screen reader before a finished item of a task list
        return QCoreApplication::translate("MarkdownBlocks", "Done:");
    return marker;
}

// Visitor for std::visit. It has no catch-all, so a block type added to the variant does not
// compile until it gets an overload here.
struct RowMaker
{
    MarkdownBlocks::Row operator()(const Markdown::Paragraph &paragraph) const
    {
        return textRow(MarkdownBlocks::Paragraph, paragraph.text);
    }
    MarkdownBlocks::Row operator()(const Markdown::Heading &heading) const
    {
        MarkdownBlocks::Row row = textRow(MarkdownBlocks::Heading, heading.text);
        row.level = heading.level;
        return row;
    }
    MarkdownBlocks::Row operator()(const Markdown::Quote &quote) const
    {
        return textRow(MarkdownBlocks::Quote, quote.text);
    }
    MarkdownBlocks::Row operator()(const Markdown::List &list) const
    {
        MarkdownBlocks::Row row = rowOf(MarkdownBlocks::List);
        row.items.reserve(list.items.size());
        for (const Markdown::ListItem &item : list.items) {
            const Inline content = inlineContent(item.text);
            // Filled by position: the order must follow MarkdownListItem's fields, as swapped
            // strings would still compile.
            row.items.append(QVariant::fromValue(MarkdownListItem{item.marker, accessibleMarker(item.marker),
                                                                  content.display, content.rich,
                                                                  content.accessibleText, item.level}));
        }
        return row;
    }
    MarkdownBlocks::Row operator()(const Markdown::Code &code) const
    {
        MarkdownBlocks::Row row = rowOf(MarkdownBlocks::Code);
        // toString copies the characters, so the row does not depend on the parsed document, which
        // is gone once rows() returns.
        row.language = code.language.toString();
        row.code = code.code.toString();
        return row;
    }
    MarkdownBlocks::Row operator()(const Markdown::Table &table) const
    {
        MarkdownBlocks::Row row = rowOf(MarkdownBlocks::Table);
        const qsizetype columns = table.header.size();
        row.columns = int(columns);
        // One row more than the body for the header: 3 columns and 4 rows reserve 15 cells.
        row.cells.reserve(columns * (table.rows.size() + 1));
        for (const QStringView header : table.header)
            row.cells.append(cell(header));
        for (const QList<QStringView> &cells : table.rows) {
            // Counts to the header's width, and value() gives an empty view past the end: with 3
            // columns, a row of 2 cells gets an empty third and a row of 4 loses its last.
            for (qsizetype k = 0; k < columns; ++k)
                row.cells.append(cell(cells.value(k)));
        }
        return row;
    }
    MarkdownBlocks::Row operator()(const Markdown::Rule &) const { return rowOf(MarkdownBlocks::Rule); }

    static MarkdownBlocks::Row rowOf(MarkdownBlocks::Kind kind)
    {
        MarkdownBlocks::Row row;
        row.kind = kind;
        return row;
    }

    static MarkdownBlocks::Row textRow(MarkdownBlocks::Kind kind, QStringView markdown)
    {
        const Inline content = inlineContent(markdown);
        MarkdownBlocks::Row row = rowOf(kind);
        row.display = content.display;
        row.rich = content.rich;
        row.accessibleText = content.accessibleText;
        return row;
    }
};

} // namespace

QList<MarkdownBlocks::Row> MarkdownBlocks::rows(const QString &markdown)
{
    // Kept in a local because the blocks hold string views; it must last until the final row is
    // made.
    const Markdown::Document blocks = Markdown::parse(markdown);
    QList<Row> rows;
    rows.reserve(blocks.blocks().size());
    for (const Markdown::Block &block : blocks)
        rows.append(std::visit(RowMaker{}, block));
    return rows;
}

void MarkdownBlocks::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    beginResetModel();
    m_rows = rows(text);
    endResetModel();
    // Sent after the reset, so a handler finds the new text and its rows together.
    emit textChanged();
}

// Leaves m_text alone and does not emit textChanged: the text property still gives the last text
// set, not the source of these rows.
void MarkdownBlocks::showRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int MarkdownBlocks::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a row has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MarkdownBlocks::data(const QModelIndex &index, int role) const
{
    // Turns away an index that is out of range, has a parent or belongs to another model, so at()
    // stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    // A plain number, as the delegate chooser's role values compare.
    case KindRole: return int(row.kind);
    // The class's own role, above Qt::UserRole, not Qt::DisplayRole, which ends in the empty
    // variant below.
    case DisplayRole: return row.display;
    case RichRole: return row.rich;
    case AccessibleTextRole: return row.accessibleText;
    case LevelRole: return row.level;
    case LanguageRole: return row.language;
    case CodeRole: return row.code;
    case ItemsRole: return row.items;
    case ColumnsRole: return row.columns;
    case CellsRole: return row.cells;
    case HeaderShownRole: return row.headerShown;
    case ContinuedAboveRole: return row.continuedAbove;
    case ContinuedBelowRole: return row.continuedBelow;
    case SizingCellsRole: return row.sizingCells;
    }
    return {};
}

// Replaces the base class's names, so QML sees just these. A new role needs an entry here and a
// case in data().
QHash<int, QByteArray> MarkdownBlocks::roleNames() const
{
    return {
        {KindRole, "kind"},
        {DisplayRole, "displayText"},
        {RichRole, "rich"},
        {AccessibleTextRole, "accessibleText"},
        {LevelRole, "level"},
        {LanguageRole, "language"},
        {CodeRole, "code"},
        {ItemsRole, "items"},
        {ColumnsRole, "columns"},
        {CellsRole, "cells"},
        {HeaderShownRole, "headerShown"},
        {ContinuedAboveRole, "continuedAbove"},
        {ContinuedBelowRole, "continuedBelow"},
        {SizingCellsRole, "sizingCells"},
    };
}

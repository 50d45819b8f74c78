#include "screens/markdown/MarkdownParts.h"

using Row = MarkdownBlocks::Row;

namespace {

// About two screenfuls of a narrow window: shorter replies are one part.
constexpr qsizetype longText = 6000;
// What one part may weigh: less than a screenful of text in the narrowest window.
constexpr qsizetype partWeight = 2400;
// What one piece of text costs beside its characters (its TextEdit and layout), so that a
// table of short cells is cut as often as a column of long paragraphs.
constexpr qsizetype textWeight = 80;
// The gaps of MarkdownView between blocks and of ListBlockView between items.
constexpr int blockSpacing = 12;
constexpr int itemSpacing = 6;

// A list's item (a MarkdownListItem) or a table's cell (a MarkdownText).
qsizetype weightOf(const QVariant &text)
{
    const qsizetype characters = text.metaType() == QMetaType::fromType<MarkdownListItem>()
        ? text.value<MarkdownListItem>().accessibleText.size()
        : text.value<MarkdownText>().accessibleText.size();
    return textWeight + characters;
}

qsizetype weightOf(const Row &row)
{
    qsizetype weight = 0;
    if (row.kind == MarkdownBlocks::List) {
        for (const QVariant &item : row.items)
            weight += weightOf(item);
    } else if (row.kind == MarkdownBlocks::Table) {
        for (const QVariant &cell : row.cells)
            weight += weightOf(cell);
    } else {
        weight = textWeight + row.accessibleText.size() + row.code.size();
    }
    return weight;
}

// A list's items cut into lists of at most a part's weight each.
QList<Row> listPieces(const Row &list)
{
    QList<Row> pieces;
    Row piece = list;
    piece.items.clear();
    qsizetype weight = 0;
    for (const QVariant &item : list.items) {
        const qsizetype itemWeight = weightOf(item);
        if (!piece.items.isEmpty() && weight + itemWeight > partWeight) {
            pieces << piece;
            piece.items.clear();
            weight = 0;
        }
        piece.items << item;
        weight += itemWeight;
    }
    pieces << piece;
    return pieces;
}

// Per column, the cell with the longest text: every piece of a cut table lays these out,
// unseen, so that its columns are as wide as the other pieces'.
QVariantList widestCells(const Row &table)
{
    QVariantList widest = table.cells.mid(0, table.columns);
    for (qsizetype index = table.columns; index < table.cells.size(); ++index) {
        QVariant &column = widest[index % table.columns];
        if (weightOf(table.cells[index]) > weightOf(column))
            column = table.cells[index];
    }
    return widest;
}

// A table's rows cut into tables of at most a part's weight each; the first keeps the header.
QList<Row> tablePieces(const Row &table)
{
    if (table.columns <= 0 || weightOf(table) <= partWeight)
        return {table};
    const QVariantList header = table.cells.mid(0, table.columns);
    qsizetype headerWeight = 0;
    for (const QVariant &cell : header)
        headerWeight += weightOf(cell);

    QList<Row> pieces;
    Row piece = table;
    piece.cells = header;
    piece.sizingCells = widestCells(table);
    qsizetype weight = headerWeight;
    qsizetype rowsInPiece = 0;
    for (qsizetype start = table.columns; start < table.cells.size(); start += table.columns) {
        const QVariantList cells = table.cells.mid(start, table.columns);
        qsizetype rowWeight = 0;
        for (const QVariant &cell : cells)
            rowWeight += weightOf(cell);
        if (rowsInPiece > 0 && weight + rowWeight > partWeight) {
            piece.continuedBelow = true;
            pieces << piece;
            piece.cells.clear();
            piece.headerShown = false;
            piece.continuedAbove = true;
            weight = 0;
            rowsInPiece = 0;
        }
        piece.cells << cells;
        weight += rowWeight;
        ++rowsInPiece;
    }
    piece.continuedBelow = false;
    pieces << piece;
    return pieces;
}

QList<Row> pieces(const Row &row)
{
    if (row.kind == MarkdownBlocks::List && weightOf(row) > partWeight)
        return listPieces(row);
    if (row.kind == MarkdownBlocks::Table)
        return tablePieces(row);
    return {row};
}

} // namespace

bool MarkdownParts::isLong(const QString &markdown) { return markdown.size() > longText; }

QList<MarkdownParts::Part> MarkdownParts::split(const QString &markdown)
{
    const QList<Row> rows = MarkdownBlocks::rows(markdown);
    if (!isLong(markdown))
        return {Part{rows, 0}};
    QList<Part> parts;
    Part part;
    qsizetype weight = 0;
    for (const Row &row : rows) {
        const QList<Row> rowPieces = pieces(row);
        for (qsizetype index = 0; index < rowPieces.size(); ++index) {
            const Row &piece = rowPieces[index];
            const qsizetype pieceWeight = weightOf(piece);
            // The pieces of one block are parts of their own; whole blocks share a part.
            const bool continuesBlock = index > 0;
            if (!part.rows.isEmpty() && (continuesBlock || weight + pieceWeight > partWeight)) {
                part.spacingAfter = !continuesBlock ? blockSpacing : piece.kind == MarkdownBlocks::Table ? 0
                                                                                                         : itemSpacing;
                parts << part;
                part = {};
                weight = 0;
            }
            part.rows << piece;
            weight += pieceWeight;
        }
    }
    parts << part;
    return parts;
}

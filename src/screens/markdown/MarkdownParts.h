#pragma once

#include "screens/markdown/MarkdownBlocks.h"

#include <QList>
#include <QString>

// A long reply cut into parts of less than a screenful, so that the conversation's list, which
// makes delegates only for the rows in view, makes only the blocks in view. Parts end between
// blocks; a long list is cut between its items and a long table between its rows, the pieces
// drawn as one (a table's later pieces without the header, its columns as wide in every piece).
namespace MarkdownParts {

struct Part
{
    QList<MarkdownBlocks::Row> rows;
    // The room between this part and the next one, as MarkdownView spaces the blocks of one
    // reply: a block's gap, a list's gap between items, or none inside a table.
    int spacingAfter = 0;
};

// Whether a reply is long enough to be drawn in parts.
bool isLong(const QString &markdown);

// The parts of a Markdown text, in order; one part for a text that is not long.
QList<Part> split(const QString &markdown);

} // namespace MarkdownParts

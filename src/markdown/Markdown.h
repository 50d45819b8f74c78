#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The block structure of a reply: a flat list of blocks from a small line-based parser of the
// app's own. Blocks never nest; inline Markdown inside their texts is left unparsed for
// inlineText(). The parser never fails and places every line of input except blank lines.
namespace Markdown {

// What is drawn before a list item: a bullet, a task box, or the item's number and ".".
struct ListItem
{
    QString marker;
    // Inline Markdown still unparsed; continuation lines follow after "\n".
    QString text;
    // Nesting depth from the indentation: two columns per level, a tab counting four.
    int level = 0;

    bool operator==(const ListItem &) const = default;
};

} // namespace Markdown

// Blocks and items are made only of implicitly shared Qt values, so lists may move them in
// memory as they grow.
Q_DECLARE_TYPEINFO(Markdown::ListItem, Q_RELOCATABLE_TYPE);

namespace Markdown {

struct Paragraph
{
    QString text;
    bool operator==(const Paragraph &) const = default;
};

struct Heading
{
    int level = 1; // 1 to 6
    QString text;
    bool operator==(const Heading &) const = default;
};

// Consecutive list items of any marker kind and level; a blank line ends the list.
struct List
{
    QList<ListItem> items;
    bool operator==(const List &) const = default;
};

struct Quote
{
    QString text;
    bool operator==(const Quote &) const = default;
};

struct Code
{
    QString language; // may be empty
    QString code;
    bool operator==(const Code &) const = default;
};

// Each row keeps exactly the cells of its own line, fewer or more than the header has; the
// renderer reconciles them.
struct Table
{
    QStringList header;
    QList<QStringList> rows;
    bool operator==(const Table &) const = default;
};

struct Rule
{
    bool operator==(const Rule &) const = default;
};

using Block = std::variant<Paragraph, Heading, List, Quote, Code, Table, Rule>;

} // namespace Markdown

Q_DECLARE_TYPEINFO(Markdown::Block, Q_RELOCATABLE_TYPE);

namespace Markdown {

// The blocks of `text` in text order; an empty or all-blank text gives none.
QList<Block> parse(const QString &text);

// The line tests of the parser. "Trimmed" means without horizontal white space at either end.

// A "#" heading of a trimmed line: one to six "#", then nothing or a space.
std::optional<Heading> heading(QStringView trimmedLine);
// Three or more "-", "*" or "_" of one kind, spaces allowed between them.
bool isRule(QStringView trimmedLine);
// A bullet ("-", "*", "+"), task ("- [ ] ", "- [x] ") or numbered ("1." or "1)") item of a raw,
// untrimmed line, its level taken from the indentation.
std::optional<ListItem> listItem(QStringView rawLine);
// A row of "|", "-", ":" and spaces with at least one "|" and one "-".
bool isTableSeparator(QStringView rawLine);
// The cells of a table line, outer pipes dropped, each cell trimmed.
QStringList tableCells(QStringView line);

size_t qHash(const ListItem &item, size_t seed = 0);
size_t qHash(const Block &block, size_t seed = 0);

} // namespace Markdown

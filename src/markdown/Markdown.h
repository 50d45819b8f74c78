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
// Block texts are views: into the text read, or into text the Document holds (see below).
namespace Markdown {

// What is drawn before a list item: a bullet, a task box, or the item's number and ".".
struct ListItem
{
    QString marker;
    // Inline Markdown still unparsed; continuation lines follow after "\n".
    QStringView text;
    // Nesting depth from the indentation: two columns per level, a tab counting four.
    int level = 0;

    bool operator==(const ListItem &) const = default;
};

} // namespace Markdown

// Blocks and items are made only of views and implicitly shared Qt values, so lists may move
// them in memory as they grow.
Q_DECLARE_TYPEINFO(Markdown::ListItem, Q_RELOCATABLE_TYPE);

namespace Markdown {

struct Paragraph
{
    QStringView text;
    bool operator==(const Paragraph &) const = default;
};

struct Heading
{
    int level = 1; // 1 to 6
    QStringView text;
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
    QStringView text;
    bool operator==(const Quote &) const = default;
};

struct Code
{
    QStringView language; // may be empty
    QStringView code;
    bool operator==(const Code &) const = default;
};

// Each row keeps exactly the cells of its own line, fewer or more than the header has; the
// renderer reconciles them.
struct Table
{
    QList<QStringView> header;
    QList<QList<QStringView>> rows;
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

// The blocks of a text in text order; an empty or all-blank text gives none. Most block texts
// are views into the text, which the document shares (copying a QString copies no characters),
// so they stay valid as long as the document, whatever becomes of the caller's string. Texts
// that differ from every part of it (lines joined after their indentation, quote marks or
// "\r" were dropped) are held by the document. Copies and moves of a document keep both.
class Document
{
public:
    const QList<Block> &blocks() const { return m_blocks; }
    QList<Block>::const_iterator begin() const { return m_blocks.cbegin(); }
    QList<Block>::const_iterator end() const { return m_blocks.cend(); }

private:
    friend class Parser;

    QString m_text;
    QStringList m_ownTexts;
    QList<Block> m_blocks;
};

Document parse(const QString &text);

// The line tests of the parser. "Trimmed" means without horizontal white space at either end.
// Their results view the line they were given.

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
QList<QStringView> tableCells(QStringView line);

size_t qHash(const ListItem &item, size_t seed = 0);
size_t qHash(const Block &block, size_t seed = 0);

} // namespace Markdown

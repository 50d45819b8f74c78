#include "markdown/Markdown.h"

#include "markdown/Characters.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

using Characters::isBoundary;
using Characters::isCharacterAt;
using Characters::trimmed;

namespace Markdown {

namespace {

const QString bulletMarker = QStringLiteral("\u2022");
const QString openTaskMarker = QStringLiteral("\u2610");
// The ballot box with check in text presentation, so that it is drawn like the open box.
const QString doneTaskMarker = QStringLiteral("\u2611\uFE0E");

constexpr QStringView backtickFence = u"```";
constexpr QStringView tildeFence = u"~~~";

// The lines of a text, split at "\n", read forward on demand. A "\r\n" pair counts as one "\n";
// a lone "\r" is ordinary text. The parser looks at most one line past the line it is on and
// never returns more than one line back, so two lines are all that is kept.
class LineReader
{
public:
    explicit LineReader(QStringView text) : m_text(text) { advance(); }

    // Whether the text has a line with this index.
    bool has(qsizetype index)
    {
        if (index <= m_index)
            return true;
        while (m_index < index && m_restStart >= 0)
            advance();
        return index <= m_index;
    }

    // A line that has() found.
    QStringView at(qsizetype index) const
    {
        Q_ASSERT(index == m_index || index == m_index - 1);
        return index == m_index ? m_current : m_previous;
    }

private:
    void advance()
    {
        m_previous = m_current;
        ++m_index;
        const qsizetype start = m_restStart;
        const qsizetype end = Characters::find(m_text, u'\n', start);
        if (end < 0) {
            m_current = m_text.sliced(start);
            m_restStart = -1;
            return;
        }
        const qsizetype lineEnd = end > start && m_text[end - 1] == u'\r' ? end - 1 : end;
        m_current = m_text.sliced(start, lineEnd - start);
        m_restStart = end + 1;
    }

    const QStringView m_text;
    // Where the line after the current one starts, or -1 after the last line.
    qsizetype m_restStart = 0;
    qsizetype m_index = -1;
    QStringView m_current;
    QStringView m_previous;
};

// The fence a trimmed line starts with, or an empty view. Backticks are tested first.
QStringView fenceOf(QStringView trimmedLine)
{
    for (const QStringView fence : {backtickFence, tildeFence}) {
        if (Characters::startsWith(trimmedLine, fence))
            return fence;
    }
    return {};
}

// Whether a trimmed line cannot continue a paragraph or a list item because it is blank or
// starts a block of its own (a list item is checked by the caller, on the raw line). Each kind
// of block starts with its own mark, so the first code unit picks the one test that may pass.
bool endsRunningText(QStringView trimmedLine)
{
    if (trimmedLine.isEmpty())
        return true;
    switch (trimmedLine.front().unicode()) {
    case u'`':
    case u'~':
        return !fenceOf(trimmedLine).isEmpty();
    case u'#':
        return heading(trimmedLine).has_value();
    case u'-':
    case u'*':
    case u'_':
        return isRule(trimmedLine);
    case u'>':
        return Characters::startsWith(trimmedLine, u">");
    default:
        return false;
    }
}

// Whether a trimmed line starts with a character that begins no block and no list item: an
// ASCII character other than white space, a digit and the marks of fences, headings, rules,
// quotes and bullets. Nearly every line of running text does, and then only a table can start
// there and nothing ends running text.
bool startsPlainly(QStringView trimmedLine)
{
    if (trimmedLine.isEmpty())
        return false;
    const char16_t c = trimmedLine.front().unicode();
    if (c <= u' ' || c >= 0x80 || (c >= u'0' && c <= u'9'))
        return false;
    switch (c) {
    case u'`':
    case u'~':
    case u'#':
    case u'-':
    case u'*':
    case u'_':
    case u'>':
    case u'+':
        return false;
    default:
        return true;
    }
}

// Whether a raw line may start with the ASCII character `c` once trimmed: false when its first
// character after spaces and tabs is another ASCII one, as in most lines of code.
bool mayStartWith(QStringView line, char16_t c)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    return i == line.size() || line[i] == c || line[i].unicode() >= 0x80;
}

bool startsWithSpaceOrTab(QStringView line)
{
    return isCharacterAt(line, 0, u' ') || isCharacterAt(line, 0, u'\t');
}

std::optional<ListItem> bulletItem(QStringView rest, int level)
{
    const char16_t mark = rest[0].unicode();
    if ((mark != u'-' && mark != u'*' && mark != u'+') || !isBoundary(rest, 1)
        || !isCharacterAt(rest, 1, u' '))
        return std::nullopt;

    const QStringView content = rest.sliced(2);
    if (Characters::startsWith(content, u"[ ] "))
        return ListItem{openTaskMarker, content.sliced(4), level};
    if (content.size() >= 4 && content[0] == u'[' && (content[1] == u'x' || content[1] == u'X')
        && content[2] == u']' && content[3] == u' ' && isBoundary(content, 4))
        return ListItem{doneTaskMarker, content.sliced(4), level};
    return ListItem{bulletMarker, content, level};
}

// Digits of any script count, as do other numeric characters such as "½".
bool isNumericAt(QStringView text, qsizetype position)
{
    const QChar first = text[position];
    if (first.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::isNumber(QChar::surrogateToUcs4(first, text[position + 1]));
    return first.isNumber();
}

// The number is kept as written; the delimiter is always drawn as a full stop. Nearly every
// list counts from 1 in ASCII digits: those markers are made once and shared.
QString numberMarker(QStringView number)
{
    constexpr int commonCount = 100;
    static const std::array<QString, commonCount> common = [] {
        std::array<QString, commonCount> markers;
        for (int n = 0; n < commonCount; ++n)
            markers[n] = QString::number(n) + u'.';
        return markers;
    }();
    const auto isAsciiDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (number.size() == 1 && isAsciiDigit(number[0]))
        return common[number[0].unicode() - u'0'];
    if (number.size() == 2 && number[0] >= u'1' && number[0] <= u'9' && isAsciiDigit(number[1]))
        return common[(number[0].unicode() - u'0') * 10 + number[1].unicode() - u'0'];
    QString marker;
    marker.reserve(number.size() + 1);
    marker += number;
    marker += u'.';
    return marker;
}

std::optional<ListItem> numberedItem(QStringView rest, int level)
{
    constexpr int maximumDigits = 9;
    qsizetype end = 0;
    int digits = 0;
    while (end < rest.size() && digits <= maximumDigits && isNumericAt(rest, end)) {
        // A digit followed by a boundary, as nearly every one is, is one code unit.
        end = isBoundary(rest, end + 1) ? end + 1 : Characters::characterEnd(rest, end);
        ++digits;
    }
    if (digits == 0 || digits > maximumDigits)
        return std::nullopt;
    if (!isCharacterAt(rest, end, u'.') && !isCharacterAt(rest, end, u')'))
        return std::nullopt;
    if (!isCharacterAt(rest, end + 1, u' '))
        return std::nullopt;
    return ListItem{numberMarker(rest.first(end)), rest.sliced(end + 2), level};
}

} // namespace

// Each parse step takes the lines from index `i`, appends its block and returns the index of
// the first line it did not consume.
class Parser
{
public:
    explicit Parser(const QString &text) : m_document(documentOf(text)), m_lines(m_document.m_text)
    {
        // A block takes a hundred characters or more in typical replies: a close guess spares
        // most regrowth of the list.
        constexpr qsizetype typicalBlockLength = 100;
        m_blocks.reserve(text.size() / typicalBlockLength + 1);
    }

    Document document() &&
    {
        qsizetype i = 0;
        while (m_lines.has(i))
            i = parseBlockAt(i);
        return std::move(m_document);
    }

private:
    qsizetype parseBlockAt(qsizetype i)
    {
        const QStringView line = m_lines.at(i);
        const QStringView trimmedLine = trimmed(line);
        if (trimmedLine.isEmpty())
            return i + 1;
        if (startsPlainly(trimmedLine))
            return startsTable(i, trimmedLine) ? parseTable(i, trimmedLine) : parseParagraph(i, trimmedLine);
        // Each kind of block starts with its own mark, so the first code unit picks the one
        // test that may pass before tables and lists.
        switch (trimmedLine.front().unicode()) {
        case u'`':
        case u'~':
            if (const QStringView fence = fenceOf(trimmedLine); !fence.isEmpty())
                return parseCode(i, trimmedLine, fence);
            break;
        case u'#':
            if (std::optional<Heading> found = heading(trimmedLine)) {
                m_blocks.emplaceBack(std::move(*found));
                return i + 1;
            }
            break;
        case u'-':
        case u'*':
        case u'_':
            if (isRule(trimmedLine)) {
                m_blocks.emplaceBack(Rule{});
                return i + 1;
            }
            break;
        case u'>':
            if (Characters::startsWith(trimmedLine, u">"))
                return parseQuote(i);
            break;
        default:
            break;
        }
        if (startsTable(i, trimmedLine))
            return parseTable(i, trimmedLine);
        if (std::optional<ListItem> item = listItem(line))
            return parseList(i, std::move(*item));
        return parseParagraph(i, trimmedLine);
    }

    // Only the same fence closes a block; without one the code runs to the end of the text.
    qsizetype parseCode(qsizetype i, QStringView opening, QStringView fence)
    {
        empty(m_parts);
        qsizetype next = i + 1;
        for (; m_lines.has(next); ++next) {
            const QStringView line = m_lines.at(next);
            if (mayStartWith(line, fence.front().unicode()) && Characters::startsWith(trimmed(line), fence))
                break;
            m_parts.append(line);
        }
        m_blocks.emplaceBack(Code{trimmed(opening.sliced(fence.size())), joinedParts()});
        return m_lines.has(next) ? next + 1 : next;
    }

    // A doubled ">" loses only its first ">", so nested quotes stay visible in the text.
    qsizetype parseQuote(qsizetype i)
    {
        empty(m_parts);
        qsizetype next = i;
        for (; m_lines.has(next); ++next) {
            const QStringView trimmedLine = trimmed(m_lines.at(next));
            if (!Characters::startsWith(trimmedLine, u">"))
                break;
            m_parts.append(trimmed(trimmedLine.sliced(1)));
        }
        m_blocks.emplaceBack(Quote{joinedParts()});
        return next;
    }

    bool startsTable(qsizetype i, QStringView trimmedLine)
    {
        // The separator test usually fails at the next line's first character; the search for
        // a "|" reads the whole line, so it comes second.
        return m_lines.has(i + 1) && isTableSeparator(m_lines.at(i + 1))
            && Characters::contains(trimmedLine, u'|');
    }

    qsizetype parseTable(qsizetype i, QStringView trimmedLine)
    {
        empty(m_rows);
        qsizetype next = i + 2;
        for (; m_lines.has(next); ++next) {
            const QStringView row = trimmed(m_lines.at(next));
            if (row.isEmpty() || !Characters::contains(row, u'|'))
                break;
            m_rows.append(tableCells(row));
        }
        m_blocks.emplaceBack(Table{tableCells(trimmedLine), exactList(m_rows)});
        return next;
    }

    // An item's text is complete when the next item starts or the list ends.
    qsizetype parseList(qsizetype i, ListItem first)
    {
        empty(m_items);
        m_items.append(std::move(first));
        startParts(m_items.last().text);
        qsizetype next = i + 1;
        for (; m_lines.has(next); ++next) {
            const QStringView line = m_lines.at(next);
            const QStringView trimmedLine = trimmed(line);
            if (startsPlainly(trimmedLine)) {
                if (!startsWithSpaceOrTab(line))
                    break;
                m_parts.append(trimmedLine);
                continue;
            }
            if (std::optional<ListItem> item = listItem(line)) {
                m_items.last().text = joinedParts();
                m_items.append(std::move(*item));
                startParts(m_items.last().text);
                continue;
            }
            if (endsRunningText(trimmedLine) || !startsWithSpaceOrTab(line))
                break;
            m_parts.append(trimmedLine);
        }
        m_items.last().text = joinedParts();
        m_blocks.emplaceBack(List{exactList(m_items)});
        return next;
    }

    // Later lines are never table headers: a "|" inside a paragraph is text.
    qsizetype parseParagraph(qsizetype i, QStringView trimmedLine)
    {
        startParts(trimmedLine);
        qsizetype next = i + 1;
        for (; m_lines.has(next); ++next) {
            const QStringView line = m_lines.at(next);
            const QStringView nextTrimmed = trimmed(line);
            if (!startsPlainly(nextTrimmed) && (endsRunningText(nextTrimmed) || listItem(line)))
                break;
            m_parts.append(nextTrimmed);
        }
        m_blocks.emplaceBack(Paragraph{joinedParts()});
        return next;
    }

    // A list of the collected values in one allocation of the exact size; the collecting
    // buffer keeps its capacity for the next block.
    template <typename T, qsizetype Prealloc>
    static QList<T> exactList(QVarLengthArray<T, Prealloc> &values)
    {
        return QList<T>(std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    }

    // Empties a collecting buffer, which keeps its capacity. The buffer's own clear() goes
    // through its reallocation, which costs more than dropping the few values a block has.
    template <typename T, qsizetype Prealloc>
    static void empty(QVarLengthArray<T, Prealloc> &values)
    {
        while (!values.isEmpty())
            values.removeLast();
    }

    void startParts(QStringView first)
    {
        empty(m_parts);
        m_parts.append(first);
    }

    // The collected parts joined with "\n": the text's own characters when only a line break
    // lies between each part and the next, as in most blocks, otherwise text of the document's
    // own, built in one allocation.
    QStringView joinedParts()
    {
        if (m_parts.isEmpty())
            return {};
        bool adjacent = true;
        for (qsizetype k = 1; k < m_parts.size() && adjacent; ++k) {
            const QChar *end = m_parts[k - 1].end();
            adjacent = m_parts[k].begin() == end + 1 && *end == u'\n';
        }
        if (adjacent)
            return QStringView(m_parts.first().begin(), m_parts.last().end());
        m_document.m_ownTexts.append(joinedCopy());
        return m_document.m_ownTexts.last();
    }

    QString joinedCopy() const
    {
        qsizetype size = m_parts.size() - 1;
        for (const QStringView part : m_parts)
            size += part.size();
        QString text(size, Qt::Uninitialized);
        QChar *out = text.data();
        for (qsizetype k = 0; k < m_parts.size(); ++k) {
            if (k > 0)
                *out++ = u'\n';
            out = std::copy(m_parts[k].begin(), m_parts[k].end(), out);
        }
        return text;
    }

    static Document documentOf(const QString &text)
    {
        Document document;
        document.m_text = text;
        return document;
    }

    Document m_document;
    LineReader m_lines;
    QList<Block> &m_blocks = m_document.m_blocks;
    // The lines of the block being read, kept between blocks for their capacity, and so are
    // the items of a list and the rows of a table.
    QVarLengthArray<QStringView, 64> m_parts;
    QVarLengthArray<ListItem, 16> m_items;
    QVarLengthArray<QList<QStringView>, 16> m_rows;
};

namespace {

size_t hashOf(const Paragraph &block, size_t seed)
{
    return qHash(block.text, seed);
}

size_t hashOf(const Heading &block, size_t seed)
{
    return qHashMulti(seed, block.level, block.text);
}

size_t hashOf(const List &block, size_t seed)
{
    return qHashRange(block.items.begin(), block.items.end(), seed);
}

size_t hashOf(const Quote &block, size_t seed)
{
    return qHash(block.text, seed);
}

size_t hashOf(const Code &block, size_t seed)
{
    return qHashMulti(seed, block.language, block.code);
}

size_t hashOf(const Table &block, size_t seed)
{
    return qHashMulti(seed, block.header, block.rows);
}

size_t hashOf(const Rule &, size_t seed)
{
    return seed;
}

} // namespace

Document parse(const QString &text)
{
    return Parser(text).document();
}

std::optional<Heading> heading(QStringView trimmedLine)
{
    constexpr qsizetype maximumLevel = 6;
    qsizetype level = 0;
    while (level <= maximumLevel && level < trimmedLine.size() && trimmedLine[level] == u'#')
        ++level;
    // A "#" carrying a combining mark is another character, so it is not counted.
    if (level > 0 && !isBoundary(trimmedLine, level))
        --level;
    if (level == 0 || level > maximumLevel)
        return std::nullopt;

    const QStringView rest = trimmedLine.sliced(level);
    if (!rest.isEmpty() && !isCharacterAt(rest, 0, u' '))
        return std::nullopt;
    QStringView text = trimmed(rest);
    while (Characters::endsWith(text, u'#'))
        text.chop(1);
    return Heading{int(level), trimmed(text)};
}

bool isRule(QStringView trimmedLine)
{
    char16_t marker = 0;
    int count = 0;
    for (qsizetype i = 0; i < trimmedLine.size(); ++i) {
        const char16_t c = trimmedLine[i].unicode();
        if (c != u' ' && c != u'-' && c != u'*' && c != u'_')
            return false;
        if (!isBoundary(trimmedLine, i + 1))
            return false;
        if (c == u' ')
            continue;
        if (marker == 0)
            marker = c;
        else if (c != marker)
            return false;
        ++count;
    }
    return count >= 3;
}

std::optional<ListItem> listItem(QStringView rawLine)
{
    qsizetype width = 0;
    qsizetype indent = 0;
    for (; indent < rawLine.size(); ++indent) {
        if (rawLine[indent] == u'\t')
            width += 4;
        else if (isCharacterAt(rawLine, indent, u' '))
            width += 1;
        else
            break;
    }
    const QStringView rest = rawLine.sliced(indent);
    if (rest.isEmpty())
        return std::nullopt;

    const int level = int(qMin<qsizetype>(width / 2, std::numeric_limits<int>::max()));
    if (std::optional<ListItem> item = bulletItem(rest, level))
        return item;
    return numberedItem(rest, level);
}

bool isTableSeparator(QStringView rawLine)
{
    const QStringView row = trimmed(rawLine);
    bool hasDash = false;
    bool hasPipe = false;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const char16_t c = row[i].unicode();
        if (c != u'|' && c != u'-' && c != u':' && c != u' ')
            return false;
        if (!isBoundary(row, i + 1))
            return false;
        hasDash = hasDash || c == u'-';
        hasPipe = hasPipe || c == u'|';
    }
    return hasDash && hasPipe;
}

QList<QStringView> tableCells(QStringView line)
{
    QStringView row = trimmed(line);
    if (isCharacterAt(row, 0, u'|'))
        row = row.sliced(1);
    if (Characters::endsWith(row, u'|'))
        row.chop(1);

    // There is no escape for "|": one inside a code span splits the cell too.
    QVarLengthArray<QStringView, 16> cells;
    qsizetype start = 0;
    for (qsizetype at = Characters::find(row, u'|'); at >= 0; at = Characters::find(row, u'|', at + 1)) {
        if (!isBoundary(row, at) || !isBoundary(row, at + 1))
            continue;
        cells.append(trimmed(row.sliced(start, at - start)));
        start = at + 1;
    }
    cells.append(trimmed(row.sliced(start)));
    return QList<QStringView>(cells.begin(), cells.end());
}

size_t qHash(const ListItem &item, size_t seed)
{
    return qHashMulti(seed, item.marker, item.text, item.level);
}

size_t qHash(const Block &block, size_t seed)
{
    const size_t caseSeed = qHashMulti(seed, block.index());
    return std::visit([caseSeed](const auto &value) { return hashOf(value, caseSeed); }, block);
}

} // namespace Markdown

#include "markdown/TerminalMarkdown.h"

#include "markdown/DisplayWidth.h"
#include "markdown/InlineMarkdown.h"
#include "markdown/Markdown.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

using Markdown::InlineStyle;
using Markdown::InlineStyles;

namespace {

// Rules and code frames when the terminal's width is unknown.
constexpr int defaultLineLength = 40;
// Deeper list levels would push the text off the screen; this many steps show the structure.
constexpr int maximumIndentLevel = 10;
constexpr int indentPerLevel = 2;
// Text squeezed narrower than this by indentation is harder to read than a soft-wrapped line.
constexpr int minimumTextWidth = 20;
// Columns are aligned up to this width; a longer cell pushes the rest of its row. It also keeps
// the padding of a table proportional to its text.
constexpr int maximumAlignedColumnWidth = 60;
constexpr int columnGap = 2;
constexpr int tabWidth = 4;

const QString quoteBar = QStringLiteral("\u2502 ");
const QChar lineCharacter(0x2500);

// How a character is drawn: its inline styles (the low four bits), whether it belongs to a
// link, and whether it is one of the layout's own lines (quote bar, frames, rules), drawn faint.
using Look = quint8;
constexpr Look linkLook = 0x10;
constexpr Look faintLook = 0x20;
constexpr int lookCount = 0x40;

Look lookOf(InlineStyles styles, bool link = false)
{
    return Look(styles.toInt()) | (link ? linkLook : 0);
}

// Control characters would act on the terminal: each is replaced by its visible symbol.
void appendVisible(QString &out, QStringView text, bool keepTabs)
{
    // Every character takes one code unit but a tab turned into spaces: the output is sized
    // once and written in place.
    const qsizetype tabs = keepTabs ? 0 : text.count(u'\t');
    const qsizetype start = out.size();
    out.resize(start + text.size() + tabs * (tabWidth - 1));
    QChar *to = out.data() + start;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if ((code >= 0x20 && code < 0x7f) || code == u'\n' || (code == u'\t' && keepTabs))
            *to++ = c;
        else if (code == u'\t')
            to = std::fill_n(to, tabWidth, QChar(u' '));
        else if (code < 0x20)
            *to++ = QChar(0x2400 + code);
        else if (code == 0x7f)
            *to++ = QChar(0x2421);
        else if (code >= 0x80 && code < 0xa0)
            *to++ = QChar(QChar::ReplacementCharacter);
        else
            *to++ = c;
    }
}

QString visible(QStringView text, bool keepTabs)
{
    QString result;
    result.reserve(text.size());
    appendVisible(result, text, keepTabs);
    return result;
}

// Whether a character always stands alone, with a character boundary before and after it
// whatever its neighbours are: it is no mark or joiner, nothing that combines with what
// follows, no Hangul jamo and no half of a surrogate pair. That covers the Latin letters, the
// general punctuation, symbols, arrows and box drawing, and the common CJK ideographs.
bool standsAlone(char16_t c)
{
    if (c < 0x300)
        return c != u'\r';
    if (c >= 0x2000 && c < 0x2c00)
        return c != 0x200c && c != 0x200d && !(c >= 0x20d0 && c <= 0x20ff);
    return c >= 0x4e00 && c <= 0x9fff;
}

// Text as the terminal will show it, control characters already made visible. Each code unit
// carries its look and whether a character (grapheme cluster) starts there, so that the layout
// works on ranges of one string instead of an object per character.
class StyledText
{
public:
    StyledText() = default;
    StyledText(QStringView text, Look look) { append(text, look); }

    static StyledText spaces(int count)
    {
        StyledText text;
        text.appendSpaces(count);
        return text;
    }

    // Characters never join across two calls, so each piece keeps its own looks and widths.
    void append(QStringView text, Look look)
    {
        const qsizetype start = m_text.size();
        appendVisible(m_text, text, false);
        const qsizetype end = m_text.size();
        m_marks.resize(end);
        char *marks = m_marks.data();
        bool alone = true;
        for (qsizetype i = start; i < end; ++i) {
            alone = alone && standsAlone(m_text[i].unicode());
            marks[i] = char(look);
        }
        if (alone) {
            for (qsizetype i = start; i < end; ++i)
                marks[i] = char(marks[i] | characterStart);
            return;
        }
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text.constData() + start, end - start);
        for (qsizetype at = 0; at >= 0 && at < end - start; at = finder.toNextBoundary())
            marks[start + at] = char(marks[start + at] | characterStart);
    }

    void appendSpaces(int count)
    {
        m_text.append(QString(count, u' '));
        m_marks.append(count, char(characterStart));
    }

    void reserve(qsizetype size)
    {
        m_text.reserve(size);
        m_marks.reserve(size);
    }

    qsizetype size() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    QStringView text() const { return m_text; }
    Look lookAt(qsizetype i) const { return Look(m_marks[i] & lookMask); }

    // Where the character that starts at `i` ends.
    qsizetype characterEnd(qsizetype i) const
    {
        ++i;
        while (i < m_text.size() && !(m_marks[i] & characterStart))
            ++i;
        return i;
    }

    bool isSpace(qsizetype i, qsizetype end) const { return end == i + 1 && m_text[i] == u' '; }
    bool isLineBreak(qsizetype i) const { return m_text[i] == u'\n'; }

    int characterWidth(qsizetype i, qsizetype end) const
    {
        const char16_t c = m_text[i].unicode();
        if (end == i + 1 && c >= 0x20 && c < 0x7f)
            return 1;
        return DisplayWidth::ofCharacter(QStringView(m_text).sliced(i, end - i));
    }

    int width(qsizetype from, qsizetype to) const
    {
        int width = 0;
        for (qsizetype i = from; i < to;) {
            const qsizetype end = characterEnd(i);
            width += characterWidth(i, end);
            i = end;
        }
        return width;
    }

    int width() const { return width(0, size()); }

    // The end of `from`..`to` without its trailing spaces.
    qsizetype withoutTrailingSpaces(qsizetype from, qsizetype to) const
    {
        while (to > from && m_text[to - 1] == u' ' && (m_marks[to - 1] & characterStart))
            --to;
        return to;
    }

private:
    static constexpr char characterStart = 0x40;
    static constexpr char lookMask = 0x3f;

    QString m_text;
    QByteArray m_marks;
};

// Part of a line: a range of a styled text.
struct Segment
{
    const StyledText *text;
    qsizetype from;
    qsizetype to;
};

// A link's target follows its text, unless the text already is the address.
bool textShowsTarget(QStringView text, QStringView target)
{
    if (!target.endsWith(text))
        return false;
    const QStringView scheme = target.chopped(text.size());
    return scheme.isEmpty() || scheme == u"mailto:" || scheme == u"http://";
}

StyledText inlineGlyphs(QStringView markdown, InlineStyles extra = {})
{
    StyledText glyphs;
    // The shown text is about as long as the Markdown: markup drops characters, targets add some.
    glyphs.reserve(markdown.size() + 16);
    const Markdown::InlineSpans spans = Markdown::inlineSpans(markdown);
    QString linkText;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const Markdown::InlineSpan &span = spans[i];
        glyphs.append(span.text, lookOf(span.styles | extra, !span.link.isEmpty()));
        if (span.link.isEmpty())
            continue;
        linkText += span.text;
        if (i + 1 < spans.size() && spans[i + 1].link == span.link)
            continue;
        if (!textShowsTarget(linkText, span.link)) {
            QString target = QStringLiteral(" (");
            target += span.link;
            target += u')';
            glyphs.append(target, lookOf(extra));
        }
        linkText.clear();
    }
    return glyphs;
}

// The lines of at most `available` columns, each a range of `text`: broken at spaces (which
// are dropped there) and, for a word longer than a line, between characters. The text's own
// line breaks are kept. With `available` 0 or less only the text's own line breaks count.
// Trailing spaces are not part of a line.
QList<std::pair<qsizetype, qsizetype>> wrapped(const StyledText &text, int available)
{
    QList<std::pair<qsizetype, qsizetype>> lines;
    // The line being filled is text[lineStart, lineEnd): tokens are taken in order, so a
    // line is always one range.
    qsizetype lineStart = 0;
    qsizetype lineEnd = 0;
    int lineWidth = 0;
    const auto take = [&](qsizetype from, qsizetype to) {
        if (lineEnd == lineStart)
            lineStart = from;
        lineEnd = to;
    };
    const auto endLine = [&](qsizetype next) {
        lines.append({lineStart, text.withoutTrailingSpaces(lineStart, lineEnd)});
        lineStart = lineEnd = next;
        lineWidth = 0;
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (text.isLineBreak(i)) {
            endLine(i + 1);
            ++i;
            continue;
        }
        // A token: characters up to the next line break that are all spaces or all not.
        const bool spaces = text.isSpace(i, text.characterEnd(i));
        qsizetype end = i;
        int tokenWidth = 0;
        while (end < size && !text.isLineBreak(end)) {
            const qsizetype next = text.characterEnd(end);
            if (text.isSpace(end, next) != spaces)
                break;
            tokenWidth += text.characterWidth(end, next);
            end = next;
        }

        if (available <= 0 || lineWidth + tokenWidth <= available) {
            take(i, end);
            lineWidth += tokenWidth;
        } else if (spaces) {
            endLine(end);
        } else if (lineWidth > 0 && tokenWidth <= available) {
            endLine(i);
            take(i, end);
            lineWidth = tokenWidth;
        } else {
            for (qsizetype k = i; k < end;) {
                const qsizetype next = text.characterEnd(k);
                const int width = text.characterWidth(k, next);
                if (lineWidth > 0 && lineWidth + width > available)
                    endLine(k);
                take(k, next);
                lineWidth += width;
                k = next;
            }
        }
        i = end;
    }
    endLine(size);
    return lines;
}

class TerminalRenderer
{
public:
    TerminalRenderer(bool styled, int width) : m_styled(styled), m_width(width) { }

    QString render(const QString &text, const Markdown::Document &blocks)
    {
        // Escapes and frames add a little to most texts; this spares most regrowth.
        m_out.reserve(text.size() + text.size() / 4 + 64);
        for (const Markdown::Block &block : blocks) {
            if (!m_out.isEmpty())
                m_out += u'\n';
            std::visit([this](const auto &value) { renderBlock(value); }, block);
        }
        return std::move(m_out);
    }

private:
    void renderBlock(const Markdown::Paragraph &block) { writeWrapped(inlineGlyphs(block.text), {}, {}); }

    void renderBlock(const Markdown::Heading &block)
    {
        writeWrapped(inlineGlyphs(block.text, InlineStyle::Strong), {}, {});
    }

    void renderBlock(const Markdown::List &block)
    {
        for (const Markdown::ListItem &item : block.items) {
            StyledText first = StyledText::spaces(indentPerLevel * qMin(item.level, maximumIndentLevel));
            first.append(item.marker, {});
            first.appendSpaces(1);
            const StyledText hanging = StyledText::spaces(first.width());
            writeWrapped(inlineGlyphs(item.text), first, hanging);
        }
    }

    void renderBlock(const Markdown::Quote &block)
    {
        const StyledText bar(quoteBar, faintLook);
        writeWrapped(inlineGlyphs(block.text), bar, bar);
    }

    void renderBlock(const Markdown::Code &block)
    {
        const int length = lineLength();
        const QStringView label = block.language.isEmpty() ? QStringView(u"code") : block.language;
        QString title = QString(2, lineCharacter) + u' ';
        title += label;
        title += u' ';
        StyledText header(title, faintLook);
        header.append(QString(qMax(0, length - header.width()), lineCharacter), faintLook);
        writeLine({{&header, 0, header.size()}});
        // The code is copied from here, so it is written as it is, tabs and indentation included.
        if (!block.code.isEmpty()) {
            appendVisible(m_out, block.code, true);
            m_out += u'\n';
        }
        writeRule(length);
    }

    void renderBlock(const Markdown::Table &block)
    {
        const qsizetype columns = block.header.size();
        QList<StyledText> header;
        for (const QStringView cell : block.header)
            header.append(inlineGlyphs(cell, InlineStyle::Strong));
        // A row shows as many cells as the header has: missing ones are empty, extra ones dropped.
        QList<QList<StyledText>> rows;
        for (const QList<QStringView> &row : block.rows) {
            QList<StyledText> cells;
            for (qsizetype k = 0; k < qMin(columns, row.size()); ++k)
                cells.append(inlineGlyphs(row[k]));
            rows.append(std::move(cells));
        }

        QList<int> widths(columns, 0);
        const auto measure = [&widths](const QList<StyledText> &cells) {
            for (qsizetype k = 0; k < cells.size(); ++k)
                widths[k] = qMax(widths[k], qMin(cells[k].width(), maximumAlignedColumnWidth));
        };
        measure(header);
        for (const QList<StyledText> &cells : rows)
            measure(cells);

        writeTableRow(header, widths);
        int tableWidth = columnGap * int(columns - 1);
        for (const int width : widths)
            tableWidth += width;
        writeRule(tableWidth);
        for (const QList<StyledText> &cells : rows)
            writeTableRow(cells, widths);
    }

    void renderBlock(const Markdown::Rule &) { writeRule(lineLength()); }

    void writeTableRow(const QList<StyledText> &cells, const QList<int> &widths)
    {
        const StyledText padding = StyledText::spaces(maximumAlignedColumnWidth + columnGap);
        QVarLengthArray<Segment, 4> line;
        for (qsizetype k = 0; k < cells.size(); ++k) {
            line.append({&cells[k], 0, cells[k].size()});
            if (k + 1 < cells.size())
                line.append({&padding, 0, qMax(0, widths[k] - cells[k].width()) + columnGap});
        }
        writeLine(line);
    }

    // Wraps `text` to what is left of the width after the prefixes: `first` before the first
    // line, `following` before each further one.
    void writeWrapped(const StyledText &text, const StyledText &first, const StyledText &following)
    {
        const int prefixWidth = first.width();
        const int available = m_width > 0 ? qMax(m_width - prefixWidth, minimumTextWidth) : 0;
        const QList<std::pair<qsizetype, qsizetype>> lines = wrapped(text, available);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const StyledText &prefix = i == 0 ? first : following;
            writeLine({{&prefix, 0, prefix.size()}, {&text, lines[i].first, lines[i].second}});
        }
    }

    void writeRule(int length)
    {
        const StyledText rule(QString(length, lineCharacter), faintLook);
        writeLine({{&rule, 0, rule.size()}});
    }

    // Writes the segments as one line without its trailing spaces. Each run of one look gets
    // its escape.
    void writeLine(QVarLengthArray<Segment, 4> segments)
    {
        while (!segments.isEmpty()) {
            Segment &last = segments.back();
            last.to = last.text->withoutTrailingSpaces(last.from, last.to);
            if (last.to > last.from)
                break;
            segments.pop_back();
        }
        int open = -1;
        for (const Segment &segment : std::as_const(segments)) {
            const QStringView text = segment.text->text();
            for (qsizetype i = segment.from; i < segment.to;) {
                const Look look = segment.text->lookAt(i);
                qsizetype end = i + 1;
                while (end < segment.to && segment.text->lookAt(end) == look)
                    ++end;
                if (look != open) {
                    closeLook(open);
                    m_out += escapeOf(look);
                    open = look;
                }
                m_out += text.sliced(i, end - i);
                i = end;
            }
        }
        closeLook(open);
        m_out += u'\n';
    }

    void closeLook(int look)
    {
        if (look >= 0 && !escapeOf(Look(look)).isEmpty())
            m_out += u"\x1b[0m";
    }

    const QString &escapeOf(Look look) const
    {
        static const QString none;
        return m_styled ? styleEscapes()[look] : none;
    }

    // Select Graphic Rendition codes; every styled run is reset at its end, so no style leaks
    // into the prefixes of the next line or into the shell after the output.
    static const std::array<QString, lookCount> &styleEscapes()
    {
        static const std::array<QString, lookCount> escapes = [] {
            std::array<QString, lookCount> result;
            for (int look = 0; look < lookCount; ++look) {
                QStringList codes;
                if (look & faintLook)
                    codes << QStringLiteral("2");
                if (look & int(InlineStyle::Strong))
                    codes << QStringLiteral("1");
                if (look & int(InlineStyle::Emphasis))
                    codes << QStringLiteral("3");
                if (look & linkLook)
                    codes << QStringLiteral("4");
                if (look & int(InlineStyle::Strikethrough))
                    codes << QStringLiteral("9");
                if (look & int(InlineStyle::Code))
                    codes << QStringLiteral("36");
                if (!codes.isEmpty())
                    result[look] = QStringLiteral("\x1b[") + codes.join(u';') + u'm';
            }
            return result;
        }();
        return escapes;
    }

    int lineLength() const { return m_width > 0 ? m_width : defaultLineLength; }

    const bool m_styled;
    const int m_width;
    QString m_out;
};

} // namespace

QString renderMarkdownForTerminal(const QString &text, bool styled, int width)
{
    return TerminalRenderer(styled, width).render(text, Markdown::parse(text));
}

QString terminalSafeText(const QString &text) { return visible(text, true); }

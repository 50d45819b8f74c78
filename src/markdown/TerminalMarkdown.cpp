#include "markdown/TerminalMarkdown.h"

#include "markdown/DisplayWidth.h"
#include "markdown/InlineMarkdown.h"
#include "markdown/Markdown.h"

#include <QTextBoundaryFinder>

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

// One character on the screen, with its look.
struct Glyph
{
    QString text;
    InlineStyles styles;
    bool link = false;
    // The layout's own lines (quote bar, frames, rules), drawn faint.
    bool faint = false;
    int width = 1;

    bool isSpace() const { return text == u" "; }
    bool isLineBreak() const { return text == u"\n"; }
    bool looksLike(const Glyph &other) const
    {
        return styles == other.styles && link == other.link && faint == other.faint;
    }
};

using GlyphLine = QList<Glyph>;

// Control characters would act on the terminal: each is replaced by its visible symbol.
QString visible(QStringView text, bool keepTabs)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\n' || (code == u'\t' && keepTabs))
            result += c;
        else if (code == u'\t')
            result += QString(tabWidth, u' ');
        else if (code < 0x20)
            result += QChar(0x2400 + code);
        else if (code == 0x7f)
            result += QChar(0x2421);
        else if (code >= 0x80 && code < 0xa0)
            result += QChar(QChar::ReplacementCharacter);
        else
            result += c;
    }
    return result;
}

void appendGlyphs(GlyphLine &glyphs, QStringView text, InlineStyles styles, bool link = false, bool faint = false)
{
    const QString shown = visible(text, false);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, shown);
    for (qsizetype start = 0, end = finder.toNextBoundary(); end >= 0; start = end, end = finder.toNextBoundary()) {
        const QString character = shown.sliced(start, end - start);
        glyphs.append({character, styles, link, faint, DisplayWidth::ofCharacter(character)});
    }
}

int widthOf(const GlyphLine &glyphs)
{
    int width = 0;
    for (const Glyph &glyph : glyphs)
        width += glyph.width;
    return width;
}

void appendSpaces(GlyphLine &glyphs, int count)
{
    for (int i = 0; i < count; ++i)
        glyphs.append({QStringLiteral(" "), {}});
}

void trimTrailingSpaces(GlyphLine &glyphs)
{
    while (!glyphs.isEmpty() && glyphs.last().isSpace())
        glyphs.removeLast();
}

// A link's target follows its text, unless the text already is the address.
bool textShowsTarget(const QString &text, const QString &target)
{
    return target == text || target == QStringLiteral("mailto:") + text || target == QStringLiteral("http://") + text;
}

GlyphLine inlineGlyphs(const QString &markdown, InlineStyles extra = {})
{
    GlyphLine glyphs;
    const QList<Markdown::InlineSpan> spans = Markdown::inlineSpans(markdown);
    QString linkText;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const Markdown::InlineSpan &span = spans[i];
        appendGlyphs(glyphs, span.text, span.styles | extra, !span.link.isEmpty());
        if (span.link.isEmpty())
            continue;
        linkText += span.text;
        if (i + 1 < spans.size() && spans[i + 1].link == span.link)
            continue;
        if (!textShowsTarget(linkText, span.link))
            appendGlyphs(glyphs, QStringLiteral(" (") + span.link + u')', extra);
        linkText.clear();
    }
    return glyphs;
}

// Lines of at most `available` columns, broken at spaces (which are dropped there) and, for a
// word longer than a line, between characters. The text's own line breaks are kept. With
// `available` 0 or less only the text's own line breaks count.
QList<GlyphLine> wrapped(const GlyphLine &glyphs, int available)
{
    QList<GlyphLine> lines;
    GlyphLine line;
    int lineWidth = 0;
    const auto endLine = [&] {
        trimTrailingSpaces(line);
        lines.append(std::move(line));
        line = GlyphLine();
        lineWidth = 0;
    };

    for (qsizetype i = 0; i < glyphs.size();) {
        if (glyphs[i].isLineBreak()) {
            endLine();
            ++i;
            continue;
        }
        const bool spaces = glyphs[i].isSpace();
        qsizetype end = i;
        int tokenWidth = 0;
        while (end < glyphs.size() && !glyphs[end].isLineBreak() && glyphs[end].isSpace() == spaces)
            tokenWidth += glyphs[end++].width;

        if (available <= 0 || lineWidth + tokenWidth <= available) {
            line.append(glyphs.sliced(i, end - i));
            lineWidth += tokenWidth;
        } else if (spaces) {
            endLine();
        } else if (lineWidth > 0 && tokenWidth <= available) {
            endLine();
            line.append(glyphs.sliced(i, end - i));
            lineWidth = tokenWidth;
        } else {
            for (qsizetype k = i; k < end; ++k) {
                if (lineWidth > 0 && lineWidth + glyphs[k].width > available)
                    endLine();
                line.append(glyphs[k]);
                lineWidth += glyphs[k].width;
            }
        }
        i = end;
    }
    endLine();
    return lines;
}

class TerminalRenderer
{
public:
    TerminalRenderer(bool styled, int width) : m_styled(styled), m_width(width) { }

    QString render(const QList<Markdown::Block> &blocks)
    {
        for (const Markdown::Block &block : blocks) {
            if (!m_out.isEmpty())
                m_out += u'\n';
            std::visit([this](const auto &value) { renderBlock(value); }, block);
        }
        return m_out;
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
            GlyphLine first;
            appendSpaces(first, indentPerLevel * qMin(item.level, maximumIndentLevel));
            appendGlyphs(first, item.marker, {});
            appendSpaces(first, 1);
            GlyphLine hanging;
            appendSpaces(hanging, widthOf(first));
            writeWrapped(inlineGlyphs(item.text), first, hanging);
        }
    }

    void renderBlock(const Markdown::Quote &block)
    {
        GlyphLine bar;
        appendGlyphs(bar, quoteBar, {}, false, true);
        writeWrapped(inlineGlyphs(block.text), bar, bar);
    }

    void renderBlock(const Markdown::Code &block)
    {
        const int length = lineLength();
        const QString label = block.language.isEmpty() ? QStringLiteral("code") : block.language;
        GlyphLine header;
        appendGlyphs(header, QString(2, lineCharacter) + u' ' + label + u' ', {}, false, true);
        appendGlyphs(header, QString(qMax(0, length - widthOf(header)), lineCharacter), {}, false, true);
        trimTrailingSpaces(header);
        writeLine(header);
        // The code is copied from here, so it is written as it is, tabs and indentation included.
        if (!block.code.isEmpty()) {
            m_out += visible(block.code, true);
            m_out += u'\n';
        }
        writeRule(length);
    }

    void renderBlock(const Markdown::Table &block)
    {
        const qsizetype columns = block.header.size();
        QList<GlyphLine> header;
        for (const QString &cell : block.header)
            header.append(inlineGlyphs(cell, InlineStyle::Strong));
        // A row shows as many cells as the header has: missing ones are empty, extra ones dropped.
        QList<QList<GlyphLine>> rows;
        for (const QStringList &row : block.rows) {
            QList<GlyphLine> cells;
            for (qsizetype k = 0; k < qMin(columns, row.size()); ++k)
                cells.append(inlineGlyphs(row[k]));
            rows.append(std::move(cells));
        }

        QList<int> widths(columns, 0);
        const auto measure = [&widths](const QList<GlyphLine> &cells) {
            for (qsizetype k = 0; k < cells.size(); ++k)
                widths[k] = qMax(widths[k], qMin(widthOf(cells[k]), maximumAlignedColumnWidth));
        };
        measure(header);
        for (const QList<GlyphLine> &cells : rows)
            measure(cells);

        writeTableRow(header, widths);
        int tableWidth = columnGap * int(columns - 1);
        for (const int width : widths)
            tableWidth += width;
        writeRule(tableWidth);
        for (const QList<GlyphLine> &cells : rows)
            writeTableRow(cells, widths);
    }

    void renderBlock(const Markdown::Rule &) { writeRule(lineLength()); }

    void writeTableRow(const QList<GlyphLine> &cells, const QList<int> &widths)
    {
        GlyphLine line;
        for (qsizetype k = 0; k < cells.size(); ++k) {
            line.append(cells[k]);
            if (k + 1 < cells.size())
                appendSpaces(line, qMax(0, widths[k] - widthOf(cells[k])) + columnGap);
        }
        trimTrailingSpaces(line);
        writeLine(line);
    }

    // Wraps `text` to what is left of the width after the prefixes: `first` before the first
    // line, `following` before each further one.
    void writeWrapped(const GlyphLine &text, const GlyphLine &first, const GlyphLine &following)
    {
        const int prefixWidth = widthOf(first);
        const int available = m_width > 0 ? qMax(m_width - prefixWidth, minimumTextWidth) : 0;
        const QList<GlyphLine> lines = wrapped(text, available);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            GlyphLine line = i == 0 ? first : following;
            line.append(lines[i]);
            trimTrailingSpaces(line);
            writeLine(line);
        }
    }

    void writeRule(int length)
    {
        GlyphLine rule;
        appendGlyphs(rule, QString(length, lineCharacter), {}, false, true);
        writeLine(rule);
    }

    void writeLine(const GlyphLine &line)
    {
        for (qsizetype i = 0; i < line.size();) {
            const Glyph &look = line[i];
            const QString escape = m_styled ? styleEscape(look) : QString();
            m_out += escape;
            for (; i < line.size() && line[i].looksLike(look); ++i)
                m_out += line[i].text;
            if (!escape.isEmpty())
                m_out += u"\x1b[0m";
        }
        m_out += u'\n';
    }

    // Select Graphic Rendition codes; every styled run is reset at its end, so no style leaks
    // into the prefixes of the next line or into the shell after the output.
    static QString styleEscape(const Glyph &glyph)
    {
        QStringList codes;
        if (glyph.faint)
            codes << QStringLiteral("2");
        if (glyph.styles.testFlag(InlineStyle::Strong))
            codes << QStringLiteral("1");
        if (glyph.styles.testFlag(InlineStyle::Emphasis))
            codes << QStringLiteral("3");
        if (glyph.link)
            codes << QStringLiteral("4");
        if (glyph.styles.testFlag(InlineStyle::Strikethrough))
            codes << QStringLiteral("9");
        if (glyph.styles.testFlag(InlineStyle::Code))
            codes << QStringLiteral("36");
        return codes.isEmpty() ? QString() : QStringLiteral("\x1b[") + codes.join(u';') + u'm';
    }

    int lineLength() const { return m_width > 0 ? m_width : defaultLineLength; }

    const bool m_styled;
    const int m_width;
    QString m_out;
};

} // namespace

QString renderMarkdownForTerminal(const QString &text, bool styled, int width)
{
    return TerminalRenderer(styled, width).render(Markdown::parse(text));
}

QString terminalSafeText(const QString &text) { return visible(text, true); }

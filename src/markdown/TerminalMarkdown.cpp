#include "markdown/TerminalMarkdown.h"

#include "markdown/Characters.h"
#include "markdown/DisplayWidth.h"
#include "markdown/InlineMarkdown.h"
#include "markdown/Markdown.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Storage written through pointers, grown in doublings: its size is the room made, and `used`
// how much of it holds values. Text is laid out in thousands of short pieces, and resizing a
// container for each of them is a call that costs more than the copy.
template <typename T, qsizetype Prealloc>
class Room
{
public:
    qsizetype used() const { return m_used; }
    T *data() { return m_room.data(); }
    const T *data() const { return m_room.data(); }

    // Where `count` more values go.
    T *grow(qsizetype count)
    {
        const qsizetype used = m_used + count;
        if (used > m_room.size())
            m_room.resize(qMax(used, qMax(Prealloc, 2 * m_room.size())));
        T *at = m_room.data() + m_used;
        m_used = used;
        return at;
    }

    // Makes `used` values: those beyond what was used before are left to be written.
    void resize(qsizetype used)
    {
        m_used = 0;
        grow(used);
    }

    void clear() { m_used = 0; }

private:
    QVarLengthArray<T, Prealloc> m_room;
    qsizetype m_used = 0;
};

// The code unit shown for a code unit other than a tab: control characters would act on the
// terminal, so each is replaced by its visible symbol.
char16_t visibleUnit(char16_t code)
{
    if (code < 0x20 && code != u'\n')
        return char16_t(0x2400 + code);
    if (code == 0x7f)
        return 0x2421;
    if (code >= 0x80 && code < 0xa0)
        return QChar::ReplacementCharacter;
    return code;
}

// Whether a code unit is shown as it is, one column wide, or is a line break.
bool isPlainAscii(char16_t c)
{
    return (c >= 0x20 && c < 0x7f) || c == u'\n';
}

// Copies the leading code units of `in` that are printable ASCII or line breaks (shown as they
// are, one column each but for the line breaks: nearly all of a reply's text) and returns how
// many there were. Eight are tested and copied at a time where the processor can; `to` must
// have room for `size` code units, of which those after the returned count may be overwritten.
qsizetype copyPlainAscii(const char16_t *in, qsizetype size, char16_t *to)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    // Copies the eight code units at `at`; a bit of the result is set for each byte of those
    // that are plain.
    const auto copyEight = [in, to](qsizetype at) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + at));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), chunk);
        // Signed comparisons: code units from 0x8000 on are negative, so they fail the first.
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi16(chunk, _mm_set1_epi16(0x1f)),
                                                _mm_cmplt_epi16(chunk, _mm_set1_epi16(0x7f)));
        const __m128i lineBreak = _mm_cmpeq_epi16(chunk, _mm_set1_epi16(u'\n'));
        return uint(_mm_movemask_epi8(_mm_or_si128(printable, lineBreak)));
    };
    const auto leadingPlain = [](uint plain) { return qsizetype(qCountTrailingZeroBits(~plain) / 2); };
    constexpr uint allPlain = 0xffff;
    for (; i + 8 <= size; i += 8) {
        if (const uint plain = copyEight(i); plain != allPlain)
            return i + leadingPlain(plain);
    }
    // The last few as the last eight: those before them are plain and get the same values again.
    if (size >= 8 && i < size)
        return size - 8 + leadingPlain(copyEight(size - 8));
#endif
    for (; i < size && isPlainAscii(in[i]); ++i)
        to[i] = in[i];
    return i;
}

// Text with its control characters made visible; tabs and line breaks are kept.
void copyVisible(const char16_t *in, qsizetype size, char16_t *to)
{
    for (qsizetype i = 0; i < size; ++i) {
        i += copyPlainAscii(in + i, size - i, to + i);
        if (i == size)
            return;
        to[i] = in[i] == u'\t' ? in[i] : visibleUnit(in[i]);
    }
}

// Writes `count` times the code unit `c`, eight at a time where the processor can.
void fillUnits(char16_t *to, qsizetype count, char16_t c)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i units = _mm_set1_epi16(short(c));
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), units);
#endif
    std::fill(to + i, to + count, c);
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

// The columns of a character (grapheme cluster) as the terminal draws it.
int widthOf(QStringView character)
{
    const char16_t c = character.front().unicode();
    if (character.size() == 1 && c >= 0x20 && c < 0x7f)
        return 1;
    return DisplayWidth::ofCharacter(character);
}

// Text as the terminal will show it, control characters already made visible, so that the
// layout works on ranges of one buffer instead of an object per character. Looks are kept as
// runs. While every character is one code unit one column wide (line breaks aside, which take
// none), as in nearly all replies, widths need no look-up; once one is not, each code unit
// carries, where a character (grapheme cluster) starts, that character's width. The renderer
// reuses its buffers from block to block.
class StyledText
{
public:
    struct LookRun
    {
        qsizetype start;
        Look look;
    };

    // Characters never join across two calls, so each piece keeps its own looks and widths.
    // Every run of every text comes here, most of them plain: inline, that costs no call.
    Q_ALWAYS_INLINE void append(QStringView text, Look look)
    {
        if (text.isEmpty())
            return;
        startRun(look);
        const qsizetype start = m_units.used();
        const qsizetype size = text.size();
        const qsizetype plain = copyPlainAscii(text.utf16(), size, m_units.grow(size));
        // Nearly every piece is plain ASCII going into narrow text: then it is copied already.
        if (plain < size || !m_narrow)
            appendShown(text, plain, start);
    }

    // `count` times a character that stands alone.
    void appendRepeated(char16_t c, qsizetype count, Look look = {})
    {
        Q_ASSERT(standsAlone(c));
        if (count <= 0)
            return;
        startRun(look);
        const qsizetype start = m_units.used();
        fillUnits(m_units.grow(count), count, c);
        if (!m_narrow || widthOf(QStringView(&c, 1)) != 1)
            measure(start, true);
    }

    void clear()
    {
        m_units.clear();
        m_looks.clear();
        m_narrow = true;
    }

    // Whether every character is one code unit one column wide, but for line breaks: then
    // characters are code units and widths need no look-up.
    bool isNarrow() const { return m_narrow; }

    qsizetype size() const { return m_units.used(); }
    const char16_t *units() const { return m_units.data(); }
    QStringView text(qsizetype from, qsizetype to) const { return QStringView(m_units.data() + from, to - from); }

    // The runs of one look in order, each up to the start of the next.
    const LookRun *looksBegin() const { return m_looks.data(); }
    const LookRun *looksEnd() const { return m_looks.data() + m_looks.used(); }

    // Where the character that starts at `i` ends.
    qsizetype characterEnd(qsizetype i) const
    {
        ++i;
        if (m_narrow)
            return i;
        while (i < size() && m_widths.data()[i] == insideCharacter)
            ++i;
        return i;
    }

    bool isSpace(qsizetype i, qsizetype end) const { return end == i + 1 && m_units.data()[i] == u' '; }
    bool isLineBreak(qsizetype i) const { return m_units.data()[i] == u'\n'; }

    // The width of the character that starts at `i`.
    int characterWidth(qsizetype i) const
    {
        if (m_narrow)
            return isLineBreak(i) ? 0 : 1;
        return m_widths.data()[i];
    }

    int width(qsizetype from, qsizetype to) const
    {
        if (m_narrow) {
            // Line breaks take no column; a table cell or a prefix has none.
            const QStringView range = text(from, to);
            if (Characters::find(range, u'\n') < 0)
                return int(range.size());
            return int(range.size() - std::count(range.begin(), range.end(), u'\n'));
        }
        int width = 0;
        for (qsizetype i = from; i < to; ++i) {
            const int character = characterWidth(i);
            width += character == insideCharacter ? 0 : character;
        }
        return width;
    }

    // The end of `from`..`to` without its trailing spaces.
    qsizetype withoutTrailingSpaces(qsizetype from, qsizetype to) const
    {
        const char16_t *units = m_units.data();
        while (to > from && units[to - 1] == u' ' && (m_narrow || m_widths.data()[to - 1] != insideCharacter))
            --to;
        return to;
    }

private:
    static constexpr qint8 insideCharacter = -1;

    // The rest of `text` from `from` on, whose first `from` code units were copied to `start`:
    // tabs take the room of their spaces, control characters become their symbols, and the
    // widths are stored where a character is not narrow.
    void appendShown(QStringView text, qsizetype from, qsizetype start)
    {
        const char16_t *in = text.utf16();
        const qsizetype size = text.size();
        char16_t *out = m_units.data() + start + from;
        // Whether a character that is not narrow was met, and whether every such one is one
        // code unit, so that its width is known without finding its end.
        bool wide = false;
        bool alone = true;
        for (qsizetype i = from; i < size;) {
            const char16_t code = in[i++];
            if (code == u'\t') {
                // The only character that takes more than one code unit once shown.
                const qsizetype at = out - m_units.data();
                m_units.grow(tabWidth - 1);
                out = std::fill_n(m_units.data() + at, tabWidth, u' ');
            } else {
                const char16_t shown = visibleUnit(code);
                *out++ = shown;
                const bool single = standsAlone(shown);
                alone = alone && single;
                wide = wide || !single || widthOf(QStringView(&shown, 1)) != 1;
            }
            const qsizetype plain = copyPlainAscii(in + i, size - i, out);
            i += plain;
            out += plain;
        }
        if (wide || !m_narrow)
            measure(start, alone);
    }

    void startRun(Look look)
    {
        if (m_looks.used() == 0 || looksEnd()[-1].look != look)
            *m_looks.grow(1) = {m_units.used(), look};
    }

    // Stores the widths of the characters from `start` on, `alone` when each is one code unit.
    // Text stays narrow while they are all one column; the narrow text before them then gets
    // its widths too.
    void measure(qsizetype start, bool alone)
    {
        const qsizetype end = m_units.used();
        m_widths.resize(end);
        const char16_t *units = m_units.data();
        qint8 *widths = m_widths.data();
        if (alone) {
            for (qsizetype i = start; i < end; ++i)
                widths[i] = qint8(widthOf(QStringView(units + i, 1)));
        } else {
            std::fill(widths + start, widths + end, insideCharacter);
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, reinterpret_cast<const QChar *>(units + start),
                                       end - start);
            for (qsizetype at = 0; at >= 0 && at < end - start; at = finder.toNextBoundary())
                widths[start + at] = 0;
            for (qsizetype i = start; i < end;) {
                qsizetype next = i + 1;
                while (next < end && widths[next] == insideCharacter)
                    ++next;
                widths[i] = qint8(widthOf(QStringView(units + i, next - i)));
                i = next;
            }
        }
        if (!m_narrow)
            return;
        const auto narrowAt = [units, widths](qsizetype i) { return widths[i] == (units[i] == u'\n' ? 0 : 1); };
        bool narrow = true;
        for (qsizetype i = start; i < end && narrow; ++i)
            narrow = narrowAt(i);
        if (narrow)
            return;
        m_narrow = false;
        for (qsizetype i = 0; i < start; ++i)
            widths[i] = units[i] == u'\n' ? 0 : 1;
    }

    Room<char16_t, 256> m_units;
    // Only while the text is not narrow, one per code unit.
    Room<qint8, 256> m_widths;
    Room<LookRun, 16> m_looks;
    bool m_narrow = true;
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

// Calls `line(from, to)` for each line of at most `available` columns, a range of `text`:
// broken at spaces (which are dropped there) and, for a word longer than a line, between
// characters. The text's own line breaks are kept. With `available` 0 or less only the text's
// own line breaks count. Trailing spaces are not part of a line.
template <typename LineFunction>
void forEachWrappedLineOfWide(const StyledText &text, int available, LineFunction line)
{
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
        line(lineStart, text.withoutTrailingSpaces(lineStart, lineEnd));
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
            tokenWidth += text.characterWidth(end);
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
                const int width = text.characterWidth(k);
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
}

// The same lines for narrow text, where a line's width is its length: the break is found from
// the code unit where the width runs out, reading only the word or spaces around it.
template <typename LineFunction>
void forEachWrappedLineOfNarrow(const StyledText &text, int available, LineFunction line)
{
    const char16_t *units = text.units();
    const QStringView all = text.text(0, text.size());
    for (qsizetype lineStart = 0;;) {
        const qsizetype found = Characters::find(all, u'\n', lineStart);
        const qsizetype end = found < 0 ? all.size() : found;
        qsizetype from = lineStart;
        while (available > 0 && end - from > available) {
            // The first code unit past the width, and the spaces or word it is part of.
            const qsizetype limit = from + available;
            const bool space = units[limit] == u' ';
            qsizetype tokenStart = limit;
            while (tokenStart > from && (units[tokenStart - 1] == u' ') == space)
                --tokenStart;
            qsizetype next = limit;
            if (space) {
                // Spaces that do not fit end the line and are dropped.
                line(from, tokenStart);
                while (next < end && units[next] == u' ')
                    ++next;
            } else {
                // A word that fits on a line of its own starts the next one; a longer one
                // fills this line and goes on on the next.
                qsizetype tokenEnd = limit;
                while (tokenEnd < end && tokenEnd - tokenStart <= available && units[tokenEnd] != u' ')
                    ++tokenEnd;
                if (tokenStart > from && tokenEnd - tokenStart <= available)
                    next = tokenStart;
                line(from, text.withoutTrailingSpaces(from, next));
            }
            from = next;
        }
        line(from, text.withoutTrailingSpaces(from, end));
        if (found < 0)
            return;
        lineStart = end + 1;
    }
}

template <typename LineFunction>
void forEachWrappedLine(const StyledText &text, int available, LineFunction line)
{
    if (text.isNarrow())
        forEachWrappedLineOfNarrow(text, available, line);
    else
        forEachWrappedLineOfWide(text, available, line);
}

// The rendered text, written through a pointer into room made ahead, in doublings: a reply is
// written in thousands of short pieces.
class Output
{
public:
    explicit Output(qsizetype expected) : m_text(expected, Qt::Uninitialized) {}

    bool isEmpty() const { return m_used == 0; }

    // Where `count` more code units go.
    char16_t *grow(qsizetype count)
    {
        if (m_used + count > m_text.size())
            m_text.resize(qMax(m_used + count, 2 * m_text.size()));
        char16_t *at = reinterpret_cast<char16_t *>(m_text.data()) + m_used;
        m_used += count;
        return at;
    }

    void append(QStringView text) { std::copy_n(text.utf16(), text.size(), grow(text.size())); }
    void append(char16_t c) { *grow(1) = c; }

    QString take()
    {
        m_text.truncate(m_used);
        return std::move(m_text);
    }

private:
    QString m_text;
    qsizetype m_used = 0;
};

class TerminalRenderer
{
public:
    TerminalRenderer(const QString &text, bool styled, int width)
        // Escapes and frames add a little to most texts; this spares most regrowth.
        : m_styled(styled), m_width(width), m_out(text.size() + text.size() / 4 + 64)
    {
        m_quoteBar.append(quoteBar, faintLook);
        m_padding.appendRepeated(u' ', maximumAlignedColumnWidth + columnGap);
    }

    QString render(const Markdown::Document &blocks)
    {
        for (const Markdown::Block &block : blocks) {
            if (!m_out.isEmpty())
                m_out.append(u'\n');
            std::visit([this](const auto &value) { renderBlock(value); }, block);
        }
        return m_out.take();
    }

private:
    // Appends the shown form of inline Markdown to `glyphs`: its text in its looks, and after
    // each link that does not show its own address, the target in brackets.
    void appendInline(StyledText &glyphs, QStringView markdown, InlineStyles extra = {})
    {
        const Markdown::InlineSpans spans = Markdown::inlineSpans(markdown);
        clear(m_linkText);
        for (qsizetype i = 0; i < spans.size(); ++i) {
            const Markdown::InlineSpan &span = spans[i];
            glyphs.append(span.text, lookOf(span.styles | extra, !span.link.isEmpty()));
            if (span.link.isEmpty())
                continue;
            const bool continues = i + 1 < spans.size() && spans[i + 1].link == span.link;
            // A link of one run, as most are, is compared without a copy of its text.
            if (continues || !m_linkText.isEmpty())
                m_linkText += span.text;
            if (continues)
                continue;
            if (!textShowsTarget(m_linkText.isEmpty() ? span.text : QStringView(m_linkText), span.link)) {
                m_target.resize(0);
                m_target += u" (";
                m_target += span.link;
                m_target += u')';
                glyphs.append(m_target, lookOf(extra));
            }
            clear(m_linkText);
        }
    }

    // Empties a string that keeps its room, without a call when it is empty already.
    static void clear(QString &text)
    {
        if (!text.isEmpty())
            text.resize(0);
    }

    void writeInline(QStringView markdown, InlineStyles extra = {})
    {
        m_glyphs.clear();
        appendInline(m_glyphs, markdown, extra);
        const Segment none{&m_glyphs, 0, 0};
        writeWrapped(m_glyphs, none, none, 0);
    }

    void renderBlock(const Markdown::Paragraph &block) { writeInline(block.text); }

    void renderBlock(const Markdown::Heading &block) { writeInline(block.text, InlineStyle::Strong); }

    void renderBlock(const Markdown::List &block)
    {
        for (const Markdown::ListItem &item : block.items) {
            // The prefix of the first line, then as many spaces for the lines after it. Most
            // items have the marker and level of the item before them, and so its prefix.
            if (item.level != m_prefixLevel || item.marker != m_prefixMarker) {
                m_prefixLevel = item.level;
                m_prefixMarker = item.marker;
                m_prefix.clear();
                m_prefix.appendRepeated(u' ', indentPerLevel * qMin(item.level, maximumIndentLevel));
                m_prefix.append(item.marker, {});
                m_prefix.appendRepeated(u' ', 1);
                m_prefixFirstEnd = m_prefix.size();
                m_prefixWidth = m_prefix.width(0, m_prefixFirstEnd);
                m_prefix.appendRepeated(u' ', m_prefixWidth);
            }

            m_glyphs.clear();
            appendInline(m_glyphs, item.text);
            writeWrapped(m_glyphs, {&m_prefix, 0, m_prefixFirstEnd}, {&m_prefix, m_prefixFirstEnd, m_prefix.size()},
                         m_prefixWidth);
        }
    }

    void renderBlock(const Markdown::Quote &block)
    {
        m_glyphs.clear();
        appendInline(m_glyphs, block.text);
        const Segment bar{&m_quoteBar, 0, m_quoteBar.size()};
        writeWrapped(m_glyphs, bar, bar, m_quoteBar.width(0, m_quoteBar.size()));
    }

    void renderBlock(const Markdown::Code &block)
    {
        const int length = lineLength();
        const QStringView label = block.language.isEmpty() ? QStringView(u"code") : block.language;
        // One piece, so that a label starting with a mark joins the space before it.
        constexpr QStringView titleStart = u"\u2500\u2500 ";
        QVarLengthArray<char16_t, 64> title;
        title.append(titleStart.utf16(), titleStart.size());
        title.append(label.utf16(), label.size());
        title.append(u' ');
        m_frame.clear();
        m_frame.append(QStringView(title.constData(), title.size()), faintLook);
        writeLine({{&m_frame, 0, m_frame.size()}, rule(qMax(0, length - m_frame.width(0, m_frame.size())))});
        // The code is copied from here, so it is written as it is, tabs and indentation included.
        if (!block.code.isEmpty()) {
            copyVisible(block.code.utf16(), block.code.size(), m_out.grow(block.code.size()));
            m_out.append(u'\n');
        }
        writeRule(length);
    }

    void renderBlock(const Markdown::Table &block)
    {
        // Every cell is a range of one buffer; a row shows as many cells as the header has:
        // missing ones are empty, extra ones dropped.
        const qsizetype columns = block.header.size();
        m_table.clear();
        m_cells.clear();
        m_rowEnds.clear();
        const auto addCell = [this](QStringView markdown, InlineStyles extra) {
            const qsizetype from = m_table.size();
            appendInline(m_table, markdown, extra);
            m_cells.append({from, m_table.size(), m_table.width(from, m_table.size())});
        };
        for (const QStringView cell : block.header)
            addCell(cell, InlineStyle::Strong);
        m_rowEnds.append(m_cells.size());
        for (const QList<QStringView> &row : block.rows) {
            for (qsizetype k = 0; k < qMin(columns, row.size()); ++k)
                addCell(row[k], {});
            m_rowEnds.append(m_cells.size());
        }

        QVarLengthArray<int, 16> widths(columns);
        std::fill(widths.begin(), widths.end(), 0);
        for (qsizetype row = 0, first = 0; row < m_rowEnds.size(); first = m_rowEnds[row++]) {
            for (qsizetype k = first; k < m_rowEnds[row]; ++k)
                widths[k - first] = qMax(widths[k - first], qMin(m_cells[k].width, maximumAlignedColumnWidth));
        }

        int tableWidth = columnGap * int(columns - 1);
        for (const int width : widths)
            tableWidth += width;
        for (qsizetype row = 0, first = 0; row < m_rowEnds.size(); first = m_rowEnds[row++]) {
            writeTableRow(first, m_rowEnds[row], widths);
            if (row == 0)
                writeRule(tableWidth);
        }
    }

    void renderBlock(const Markdown::Rule &) { writeRule(lineLength()); }

    // Writes the cells [first, end) of m_cells as one row.
    void writeTableRow(qsizetype first, qsizetype end, const QVarLengthArray<int, 16> &widths)
    {
        QVarLengthArray<Segment, 16> line;
        for (qsizetype k = first; k < end; ++k) {
            const Cell &cell = m_cells[k];
            line.append({&m_table, cell.from, cell.to});
            if (k + 1 < end)
                line.append({&m_padding, 0, qMax(0, widths[k - first] - cell.width) + columnGap});
        }
        writeLine(line.constData(), line.size());
    }

    // Wraps `text` to what is left of the width after the prefixes: `first` before the first
    // line, `following` before each further one; both are `prefixWidth` columns wide.
    void writeWrapped(const StyledText &text, Segment first, Segment following, int prefixWidth)
    {
        const int available = m_width > 0 ? qMax(m_width - prefixWidth, minimumTextWidth) : 0;
        bool firstLine = true;
        forEachWrappedLine(text, available, [&](qsizetype from, qsizetype to) {
            writeLine({firstLine ? first : following, {&text, from, to}});
            firstLine = false;
        });
    }

    void writeRule(int length) { writeLine({rule(length)}); }

    // A line of `length` line characters, part of one kept for the whole reply.
    Segment rule(qsizetype length)
    {
        if (m_rule.size() < length)
            m_rule.appendRepeated(lineCharacter.unicode(), length - m_rule.size(), faintLook);
        return {&m_rule, 0, length};
    }

    void writeLine(std::initializer_list<Segment> segments) { writeLine(segments.begin(), qsizetype(segments.size())); }

    // Writes the segments as one line without its trailing spaces. Each run of one look gets
    // its escape.
    void writeLine(const Segment *segments, qsizetype count)
    {
        // The last segment with text, without its trailing spaces, follows those before it;
        // those after it are blank.
        Segment last{};
        for (; count > 0; --count) {
            last = segments[count - 1];
            last.to = last.text->withoutTrailingSpaces(last.from, last.to);
            if (last.to > last.from)
                break;
        }
        const qsizetype before = qMax<qsizetype>(count - 1, 0);
        if (!m_styled) {
            // Plain text takes one room for the whole line.
            qsizetype size = 1 + last.to - last.from;
            for (qsizetype k = 0; k < before; ++k)
                size += segments[k].to - segments[k].from;
            char16_t *out = m_out.grow(size);
            for (qsizetype k = 0; k < before; ++k)
                out = std::copy_n(segments[k].text->units() + segments[k].from, segments[k].to - segments[k].from, out);
            if (last.to > last.from)
                out = std::copy_n(last.text->units() + last.from, last.to - last.from, out);
            *out = u'\n';
            return;
        }
        int open = -1;
        for (qsizetype k = 0; k < before; ++k)
            writeStyled(segments[k], open);
        writeStyled(last, open);
        closeLook(open);
        m_out.append(u'\n');
    }

    // Writes the segment run by run of its looks, each with its escape unless it continues the
    // look that is `open`.
    void writeStyled(const Segment &segment, int &open)
    {
        if (segment.from == segment.to)
            return;
        const StyledText::LookRun *end = segment.text->looksEnd();
        const StyledText::LookRun *run = std::upper_bound(
            segment.text->looksBegin(), end, segment.from,
            [](qsizetype at, const StyledText::LookRun &run) { return at < run.start; });
        --run;
        for (qsizetype from = segment.from; from < segment.to; ++run) {
            const qsizetype to = run + 1 == end ? segment.to : qMin(segment.to, run[1].start);
            if (run->look != open) {
                closeLook(open);
                m_out.append(styleEscapes()[run->look]);
                open = run->look;
            }
            m_out.append(segment.text->text(from, to));
            from = to;
        }
    }

    void closeLook(int look)
    {
        if (look >= 0 && !styleEscapes()[look].isEmpty())
            m_out.append(u"\x1b[0m");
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

    struct Cell
    {
        qsizetype from;
        qsizetype to;
        int width;
    };

    const bool m_styled;
    const int m_width;
    Output m_out;
    StyledText m_quoteBar;
    StyledText m_padding;
    StyledText m_rule;
    // Reused from block to block: the text being laid out, the prefixes of a list item (with
    // the level and marker they are for, the end of the first line's and their width), a code
    // block's title, and the cells of a table.
    StyledText m_glyphs;
    StyledText m_prefix;
    int m_prefixLevel = -1;
    QString m_prefixMarker;
    qsizetype m_prefixFirstEnd = 0;
    int m_prefixWidth = 0;
    StyledText m_frame;
    StyledText m_table;
    QVarLengthArray<Cell, 32> m_cells;
    // Where each row's cells end in m_cells, the header's first.
    QVarLengthArray<qsizetype, 16> m_rowEnds;
    QString m_linkText;
    QString m_target;
};

} // namespace

QString renderMarkdownForTerminal(const QString &text, bool styled, int width)
{
    return TerminalRenderer(text, styled, width).render(Markdown::parse(text));
}

QString terminalSafeText(const QString &text)
{
    QString result(text.size(), Qt::Uninitialized);
    copyVisible(reinterpret_cast<const char16_t *>(text.utf16()), text.size(), reinterpret_cast<char16_t *>(result.data()));
    return result;
}

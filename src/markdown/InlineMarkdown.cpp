#include "markdown/InlineMarkdown.h"

#include "markdown/Characters.h"

#include <QHash>
#include <QUrl>
#include <QVarLengthArray>
#include <qalgorithms.h>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The engine follows the CommonMark way of reading inline syntax (a left-to-right scan that
// leaves emphasis delimiters and "[" openers on stacks, settled when a closer turns up), cut
// down to what a chat reply needs. Every search that looks ahead is bounded or remembered, so
// that no input makes the work grow faster than its length.

namespace Markdown {

namespace {

enum StyleIndex {
    StrongIndex,
    EmphasisIndex,
    StrikethroughIndex,
    StyleCount
};

constexpr std::array<InlineStyle, StyleCount> styleOfIndex = {
    InlineStyle::Strong, InlineStyle::Emphasis, InlineStyle::Strikethrough};

// A link destination may nest parentheses this deep, as in CommonMark; it also bounds how far
// a destination that never closes is scanned.
constexpr int maximumParenthesisDepth = 32;

enum class PieceKind {
    Text,
    Delimiter,
    LinkStart,
    LinkEnd
};

// Pieces refer to the text by position: every character shown is one of the input's, so no
// piece owns a string and the list of pieces grows by plain copies.
struct Piece
{
    PieceKind kind = PieceKind::Text;
    InlineStyles styles;
    // LinkStart: the index of its target among the parser's links (an empty target may not be
    // opened). Delimiter: the index of its run among the parser's delimiters.
    int index = -1;
    // Text: the characters shown; Code marks a code span. Delimiter: where the run starts.
    qsizetype start = 0;
    qsizetype size = 0;
};

// A run of "*", "_" or "~" that may open or close styles. `length` counts the characters still
// unmatched, which are shown as text; `opens` and `closes` count the styles matched at the run.
struct Delimiter
{
    char16_t delimiter = 0;
    int length = 0;
    int originalLength = 0;
    bool canOpen = false;
    bool canClose = false;
    // Neighbours in the list of delimiters that may still match.
    int previous = -1;
    int next = -1;
    std::array<int, StyleCount> opens{};
    std::array<int, StyleCount> closes{};
};

Piece textPiece(qsizetype start, qsizetype size, InlineStyles styles = {})
{
    Piece piece;
    piece.start = start;
    piece.size = size;
    piece.styles = styles;
    return piece;
}

Piece linkStartPiece(int link)
{
    Piece piece;
    piece.kind = PieceKind::LinkStart;
    piece.index = link;
    return piece;
}

Piece linkEndPiece()
{
    Piece piece;
    piece.kind = PieceKind::LinkEnd;
    return piece;
}

struct Bracket
{
    int piece;
    // The last delimiter before the bracket: emphasis inside the link text stops there.
    int delimiterBottom;
    bool image;
};

struct LinkTail
{
    QString destination;
    qsizetype end;
};

// A run of the characters a domain is made of (letters, digits, "-", "_" and "."), with what
// decides whether its part from some position on is a domain.
struct DomainRun
{
    qsizetype start = 0;
    qsizetype end = -1;
    // The end of the domain: the run without its trailing "." and "_".
    qsizetype domainEnd = 0;
    // The last two "." and the last "_" before domainEnd, or -1.
    qsizetype lastDot = -1;
    qsizetype secondLastDot = -1;
    qsizetype lastUnderscore = -1;

    // Whether the run's part from `domainStart` (inside the run) is a domain: not empty, with a
    // "." when `needsDot`, and with underscores in sub-domains only, never in the last two labels.
    bool hasDomain(qsizetype domainStart, bool needsDot) const
    {
        if (domainStart >= domainEnd || (needsDot && lastDot < domainStart))
            return false;
        const qsizetype lastTwoLabels = secondLastDot >= domainStart ? secondLastDot + 1 : domainStart;
        return lastUnderscore < lastTwoLabels;
    }
};

bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
        || (c >= u'{' && c <= u'~');
}

bool isAsciiAlphanumeric(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Both tests decide ASCII, nearly every character met, without looking up its category.
bool isUnicodeWhitespace(char32_t c)
{
    if (c < 0x80)
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    return QChar::category(c) == QChar::Separator_Space;
}

bool isUnicodePunctuation(char32_t c)
{
    if (c < 0x80)
        return isAsciiPunctuation(char16_t(c));
    return QChar::isPunct(c) || QChar::isSymbol(c);
}

// The characters that may start markup; "!" starts an image only as "![", and "h" and "w" a
// web address only as "ht" and "ww". The scan copies everything else in runs.
constexpr std::array<char16_t, 8> markupCharacters = {u'\\', u'`', u'*', u'_', u'~', u'[', u']', u'<'};

constexpr std::array<bool, 128> specialCharacters = [] {
    std::array<bool, 128> special{};
    for (const char16_t c : markupCharacters)
        special[c] = true;
    special[u'!'] = special[u'h'] = special[u'w'] = true;
    return special;
}();

// Whether markup may start at `at`: a markup character, "![", or the first two letters of
// "http" or "www".
bool isSpecialAt(const char16_t *units, qsizetype at, qsizetype size)
{
    const char16_t c = units[at];
    if (c >= 128 || !specialCharacters[c])
        return false;
    if (c == u'!')
        return at + 1 < size && units[at + 1] == u'[';
    if (c == u'h')
        return at + 1 < size && units[at + 1] == u't';
    if (c == u'w')
        return at + 1 < size && units[at + 1] == u'w';
    return true;
}

// The first position at or after `from` where markup may start (a markup character, "![", or
// the first two letters of "http" or "www"), or `size`; it may stop early, never late. Most
// text has no markup for dozens of characters, so sixteen code units are tested at a time
// where the processor can.
qsizetype nextSpecial(const char16_t *units, qsizetype from, qsizetype size)
{
    qsizetype i = from;
#if defined(__SSE2__)
    // Sixteen code units as bytes: the markup characters are ASCII, and narrowing with
    // saturation turns every other code unit into 0 or 255, neither of which is one.
    const auto bytesAt = [units](qsizetype at) {
        return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at + 8)));
    };
    const auto is = [](__m128i bytes, char16_t c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(c))); };
    // The positions among sixteen code units where markup may start, given the code units
    // that follow each of them (for the second character of "![", "ht" and "ww"). "[", "\\",
    // "]", "_" and "`" are tested as the range from "[" to "`", which also takes in "^": a
    // stop there costs a look and changes nothing.
    const auto specials = [&](qsizetype at) {
        static_assert(markupCharacters.size() == 8, "every markup character is tested here");
        const __m128i chunk = bytesAt(at);
        const __m128i following = bytesAt(at + 1);
        const __m128i pairs = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(is(chunk, u'h'), is(following, u't')),
                         _mm_and_si128(is(chunk, u'w'), is(following, u'w'))),
            _mm_and_si128(is(chunk, u'!'), is(following, u'[')));
        const __m128i fromBracket = _mm_sub_epi8(chunk, _mm_set1_epi8('['));
        const __m128i bracketToBacktick = _mm_cmpeq_epi8(_mm_subs_epu8(fromBracket, _mm_set1_epi8('`' - '[')),
                                                         _mm_setzero_si128());
        const __m128i markup = _mm_or_si128(_mm_or_si128(bracketToBacktick, is(chunk, u'*')),
                                            _mm_or_si128(is(chunk, u'~'), is(chunk, u'<')));
        return uint(_mm_movemask_epi8(_mm_or_si128(pairs, markup)));
    };
    constexpr qsizetype lanes = 16;
    // Each test reads one code unit past its sixteen.
    for (; i + lanes + 1 <= size; i += lanes) {
        if (const uint mask = specials(i))
            return i + qCountTrailingZeroBits(mask);
    }
    // The rest but the last code unit, tested as the last sixteen that have a follower; those
    // before `i` are left out.
    if (size >= lanes + 1 && i < size - 1) {
        const qsizetype window = size - lanes - 1;
        if (const uint mask = specials(window) >> (i - window))
            return i + qCountTrailingZeroBits(mask);
        i = size - 1;
    }
#endif
    while (i < size && !isSpecialAt(units, i, size))
        ++i;
    return i;
}

// Whether an address may start after this code unit: at white space or after "*", "_", "~"
// or "(". Code units outside ASCII need the full test of the code point.
bool mayPrecedeAddress(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'*' || c == u'_' || c == u'~' || c == u'(' || c >= 0x80
        || c == u'\r' || c == u'\f';
}

// The first position at or after `from` where markup may start, or the end of the text.
qsizetype plainRunEnd(QStringView text, qsizetype from)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype end = nextSpecial(units, from, size); end < size; end = nextSpecial(units, end + 1, size)) {
        // "ht" and "ww" matter only where an address may start.
        const char16_t c = units[end];
        if ((c != u'h' && c != u'w') || end == 0 || mayPrecedeAddress(units[end - 1]))
            return end;
    }
    return size;
}

char32_t codePointBefore(QStringView text, qsizetype position)
{
    const QChar last = text[position - 1];
    if (last.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[position - 2], last);
    return last.unicode();
}

char32_t codePointAt(QStringView text, qsizetype position)
{
    const QChar first = text[position];
    if (first.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(first, text[position + 1]);
    return first.unicode();
}

QString withoutEscapes(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size() && isAsciiPunctuation(text[i + 1].unicode()))
            ++i;
        *out++ = text[i];
    }
    result.truncate(out - result.constData());
    return result;
}

bool isAsciiLowerCase(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

// Whether a web address reads and writes as a URL unchanged: "http://" or "https://", a host
// name of lower-case labels, the last starting with a letter (so no IPv4 address) and none
// with "--" (no international name), then a path, query and fragment of characters that need
// no encoding. Nearly every link of a reply is one, and reading a URL costs thousands of
// instructions.
bool isPlainWebAddress(QStringView address)
{
    constexpr qsizetype maximumLabelLength = 63;
    constexpr qsizetype maximumHostLength = 253;
    const qsizetype hostStart = address.startsWith(u"https://") ? 8 : address.startsWith(u"http://") ? 7
                                                                                                     : 0;
    if (hostStart == 0)
        return false;
    qsizetype i = hostStart;
    qsizetype labelStart = i;
    const auto labelIsValid = [&] {
        return i > labelStart && i - labelStart <= maximumLabelLength && address[i - 1] != u'-';
    };
    for (; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        if (c == u'/' || c == u'?' || c == u'#')
            break;
        if (c == u'.') {
            if (!labelIsValid())
                return false;
            labelStart = i + 1;
        } else if (!isAsciiLowerCase(c) && !(c >= u'0' && c <= u'9')
                   && !(c == u'-' && i > labelStart && address[i - 1] != u'-')) {
            return false;
        }
    }
    if (!labelIsValid() || !isAsciiLowerCase(address[labelStart].unicode()) || i - hostStart > maximumHostLength)
        return false;

    static constexpr std::array<bool, 128> unchanged = [] {
        std::array<bool, 128> result{};
        for (const char16_t c : u"-._~/?=&+:@!$'()*,;")
            result[c] = true;
        for (char16_t c = u'0'; c <= u'9'; ++c)
            result[c] = true;
        for (char16_t c = u'a'; c <= u'z'; ++c)
            result[c] = result[c - u'a' + u'A'] = true;
        return result;
    }();
    bool fragment = false;
    for (; i < address.size(); ++i) {
        const char16_t c = address[i].unicode();
        if (c == u'#' && !fragment)
            fragment = true;
        else if (c >= 128 || !unchanged[c])
            return false;
    }
    return true;
}

// Only these schemes open anything: a reply must not reach local files, run script or start
// other applications.
QString liveTarget(const QString &destination)
{
    if (isPlainWebAddress(destination))
        return destination;
    const QUrl url(destination);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == u"http" || scheme == u"https";
    if (web ? url.host().isEmpty() : (scheme != u"mailto" || url.path().isEmpty()))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

// The maximal runs of backticks, for finding the run that closes a code span. Openers are met
// left to right, so each length keeps a cursor that only moves forward: short lengths (nearly
// all) over the list of runs, longer ones over lists of their own, made when first needed.
class BacktickRuns
{
public:
    explicit BacktickRuns(QStringView text)
    {
        for (qsizetype at = Characters::find(text, u'`'); at >= 0; at = Characters::find(text, u'`', at)) {
            qsizetype end = at;
            while (end < text.size() && text[end] == u'`')
                ++end;
            m_runs.append({at, end - at});
            at = end;
        }
        m_shortCursors.fill(0);
    }

    // The start of the first run of exactly `length` backticks at or after `from`, or -1.
    qsizetype closer(qsizetype length, qsizetype from)
    {
        if (length >= qsizetype(m_shortCursors.size()))
            return longCloser(length, from);
        qsizetype &cursor = m_shortCursors[length];
        while (cursor < m_runs.size() && (m_runs[cursor].length != length || m_runs[cursor].start < from))
            ++cursor;
        return cursor < m_runs.size() ? m_runs[cursor].start : -1;
    }

private:
    struct Run
    {
        qsizetype start;
        qsizetype length;
    };

    qsizetype longCloser(qsizetype length, qsizetype from)
    {
        if (m_longStarts.isEmpty()) {
            for (const Run &run : m_runs) {
                if (run.length >= qsizetype(m_shortCursors.size()))
                    m_longStarts[run.length].append(run.start);
            }
        }
        const auto starts = m_longStarts.constFind(length);
        if (starts == m_longStarts.cend())
            return -1;
        qsizetype &cursor = m_longCursors[length];
        while (cursor < starts->size() && starts->at(cursor) < from)
            ++cursor;
        return cursor < starts->size() ? starts->at(cursor) : -1;
    }

    QVarLengthArray<Run, 16> m_runs;
    std::array<qsizetype, 17> m_shortCursors;
    QHash<qsizetype, QList<qsizetype>> m_longStarts;
    QHash<qsizetype, qsizetype> m_longCursors;
};

} // namespace

// Gathers the runs, as views of the text that was read where they are part of it, and of text
// the runs hold where they differ from it: a run joined across an escape, a link's target.
// Each held text is a string of its own, so that views of it stay valid as more are added.
class InlineSpansBuilder
{
public:
    // Runs of `text` go into `result`, which is empty: the caller's own, so that nothing is
    // moved when it is returned.
    InlineSpansBuilder(QStringView text, InlineSpans &result) : m_text(text), m_result(result) {}

    // A text without markup: one run of it as it is, or none for an empty text.
    static InlineSpans plain(QStringView text)
    {
        InlineSpans result;
        if (!text.isEmpty())
            result.m_spans.append({text, {}, {}});
        return result;
    }

    // Text that is not part of the text read, such as a link's target.
    QStringView addOwnText(const QString &text)
    {
        if (text.isEmpty())
            return {};
        m_result.m_ownTexts.append(text);
        return m_result.m_ownTexts.last();
    }

    // Appends the text's characters [start, start + size) as a run, joined to the last run
    // when it looks the same and leads to the same target.
    void append(qsizetype start, qsizetype size, InlineStyles styles, QStringView link)
    {
        if (size == 0)
            return;
        const QStringView text = m_text.sliced(start, size);
        QVarLengthArray<InlineSpan, 16> &spans = m_result.m_spans;
        if (spans.isEmpty() || spans.last().styles != styles || !isSameLink(spans.last().link, link)) {
            spans.append({text, styles, link});
            m_lastOwnText = -1;
            return;
        }
        InlineSpan &last = spans.last();
        if (m_lastOwnText < 0 && last.text.end() == text.begin()) {
            last.text = QStringView(last.text.begin(), last.text.size() + size);
            return;
        }
        joinApart(last, text);
    }

private:
    // Joins `text` to the last run when the characters are not next to each other in the text
    // read (an escape lay between them): the run gets a copy of its own. This is rare, so it
    // stays out of the way of the common appends.
    Q_NEVER_INLINE void joinApart(InlineSpan &last, QStringView text)
    {
        if (m_lastOwnText < 0) {
            m_result.m_ownTexts.append(last.text.toString());
            m_lastOwnText = m_result.m_ownTexts.size() - 1;
        }
        QString &own = m_result.m_ownTexts[m_lastOwnText];
        own += text;
        last.text = own;
    }

    // Most runs lead nowhere, and the runs of one link view the same target: both are decided
    // without comparing characters.
    static bool isSameLink(QStringView a, QStringView b)
    {
        return a.size() == b.size() && (a.data() == b.data() || a.isEmpty() || a == b);
    }

    const QStringView m_text;
    InlineSpans &m_result;
    // Which of the held texts the last run views, or -1 when it views the text read.
    qsizetype m_lastOwnText = -1;
};

namespace {

class InlineParser
{
public:
    explicit InlineParser(QStringView text) : m_text(text) {}

    // Reads into `result`, which is empty, the runs of the text, whose first `plainPrefix`
    // characters are known to hold no markup.
    void read(qsizetype plainPrefix, InlineSpans &result) &&
    {
        appendText(0, plainPrefix);
        qsizetype position = plainPrefix;
        while (position < m_text.size())
            position = parseAt(position);
        flushText();
        processEmphasis(-1);
        collectSpans(result);
    }

private:
    qsizetype parseAt(qsizetype position)
    {
        switch (m_text[position].unicode()) {
        case u'\\':
            return parseBackslash(position);
        case u'`':
            return parseCodeSpan(position);
        case u'*':
        case u'_':
        case u'~':
            return parseDelimiterRun(position);
        case u'[':
            return openBracket(position, 1);
        case u'!':
            if (position + 1 < m_text.size() && m_text[position + 1] == u'[')
                return openBracket(position, 2);
            break;
        case u']':
            return closeBracket(position);
        case u'<':
            return parseAngleAutolink(position);
        case u'h':
        case u'w':
            return parseBareAutolink(position);
        default:
            break;
        }
        return appendPlainRun(position);
    }

    // Copies the character at `position` and those after it up to the next one that may start
    // markup.
    qsizetype appendPlainRun(qsizetype position)
    {
        const qsizetype end = plainRunEnd(m_text, position + 1);
        appendText(position, end - position);
        return end;
    }

    // "\" before punctuation shows that character as it is; before a line break it is a hard
    // break, which the kept line break already is.
    qsizetype parseBackslash(qsizetype position)
    {
        if (position + 1 < m_text.size()) {
            const QChar next = m_text[position + 1];
            if (isAsciiPunctuation(next.unicode()) || next == u'\n') {
                appendText(position + 1, 1);
                return position + 2;
            }
        }
        appendText(position, 1);
        return position + 1;
    }

    qsizetype parseCodeSpan(qsizetype position)
    {
        qsizetype runEnd = position;
        while (runEnd < m_text.size() && m_text[runEnd] == u'`')
            ++runEnd;
        const qsizetype length = runEnd - position;
        const qsizetype closer = closingBackticks(length, runEnd);
        if (closer < 0) {
            appendText(position, length);
            return runEnd;
        }
        qsizetype codeStart = runEnd;
        qsizetype codeEnd = closer;
        // One space on each side lets a span start or end with a backtick.
        const QStringView code = m_text.sliced(codeStart, codeEnd - codeStart);
        const bool padded = code.size() >= 2 && code.front() == u' ' && code.back() == u' ';
        if (padded && code.count(u' ') != code.size()) {
            ++codeStart;
            --codeEnd;
        }
        appendPiece(textPiece(codeStart, codeEnd - codeStart, InlineStyle::Code));
        return closer + length;
    }

    // The start of the first run of exactly `length` backticks at or after `from`, the end of
    // an opening run. Nearly always that is the next run of backticks, found without listing
    // them all; the reading up to it is not repeated, as the next run starts after it.
    qsizetype closingBackticks(qsizetype length, qsizetype from)
    {
        const qsizetype next = Characters::find(m_text, u'`', from);
        if (next < 0)
            return -1;
        qsizetype nextEnd = next;
        while (nextEnd < m_text.size() && m_text[nextEnd] == u'`')
            ++nextEnd;
        if (nextEnd - next == length)
            return next;
        if (!m_backticks)
            m_backticks.emplace(m_text);
        return m_backticks->closer(length, nextEnd);
    }

    qsizetype parseDelimiterRun(qsizetype position)
    {
        const char16_t delimiter = m_text[position].unicode();
        qsizetype end = position;
        while (end < m_text.size() && m_text[end] == delimiter)
            ++end;
        const qsizetype length = end - position;

        const char32_t before = position > 0 ? codePointBefore(m_text, position) : u'\n';
        const char32_t after = end < m_text.size() ? codePointAt(m_text, end) : u'\n';
        const bool leftFlanking = !isUnicodeWhitespace(after)
            && (!isUnicodePunctuation(after) || isUnicodeWhitespace(before) || isUnicodePunctuation(before));
        const bool rightFlanking = !isUnicodeWhitespace(before)
            && (!isUnicodePunctuation(before) || isUnicodeWhitespace(after) || isUnicodePunctuation(after));

        bool canOpen = leftFlanking;
        bool canClose = rightFlanking;
        if (delimiter == u'_') {
            // Underscores inside words (snake_case) are not emphasis.
            canOpen = leftFlanking && (!rightFlanking || isUnicodePunctuation(before));
            canClose = rightFlanking && (!leftFlanking || isUnicodePunctuation(after));
        }
        if ((delimiter == u'~' && length > 2) || (!canOpen && !canClose)) {
            appendText(position, length);
            return end;
        }

        Delimiter run;
        run.delimiter = delimiter;
        run.length = run.originalLength = int(qMin<qsizetype>(length, std::numeric_limits<int>::max()));
        run.canOpen = canOpen;
        run.canClose = canClose;
        m_delimiters.append(run);
        Piece piece;
        piece.kind = PieceKind::Delimiter;
        piece.start = position;
        piece.index = int(m_delimiters.size() - 1);
        appendPiece(piece);
        appendDelimiter(piece.index);
        return end;
    }

    // "[" opens a link, "![" an image.
    qsizetype openBracket(qsizetype position, qsizetype length)
    {
        const int piece = appendPiece(textPiece(position, length));
        m_brackets.append({piece, m_lastDelimiter, length == 2});
        return position + length;
    }

    qsizetype closeBracket(qsizetype position)
    {
        if (m_brackets.isEmpty()) {
            appendText(position, 1);
            return position + 1;
        }
        const Bracket opener = m_brackets.back();
        m_brackets.pop_back();
        std::optional<LinkTail> tail;
        if (position + 1 < m_text.size() && m_text[position + 1] == u'(')
            tail = parseLinkTail(position + 1);
        if (!tail) {
            appendText(position, 1);
            return position + 1;
        }

        flushText();
        // Emphasis inside the link text is settled now: it cannot pair with anything outside.
        processEmphasis(opener.delimiterBottom);
        Piece &start = m_pieces[opener.piece];
        start.kind = PieceKind::LinkStart;
        start.index = addLink(liveTarget(tail->destination));
        appendPiece(linkEndPiece());
        // Links do not contain links, so no "[" before this one can open a link any more. An
        // image may sit inside a link's text, as in a badge.
        if (!opener.image)
            m_brackets.clear();
        return tail->end;
    }

    // "(destination)" or "(destination "title")" after "]", starting at "(".
    std::optional<LinkTail> parseLinkTail(qsizetype open) const
    {
        qsizetype position = skipLinkSpace(open + 1);
        QString destination;
        if (position < m_text.size() && m_text[position] == u'<') {
            qsizetype end = position + 1;
            for (; end < m_text.size() && m_text[end] != u'>'; ++end) {
                const QChar c = m_text[end];
                if (c == u'\n' || c == u'<')
                    return std::nullopt;
                if (c == u'\\' && end + 1 < m_text.size())
                    ++end;
            }
            if (end >= m_text.size())
                return std::nullopt;
            destination = withoutEscapes(m_text.sliced(position + 1, end - position - 1));
            position = end + 1;
        } else {
            qsizetype end = position;
            int depth = 0;
            for (; end < m_text.size(); ++end) {
                const char16_t c = m_text[end].unicode();
                if (c == u'\\' && end + 1 < m_text.size() && isAsciiPunctuation(m_text[end + 1].unicode())) {
                    ++end;
                } else if (c == u'(') {
                    if (++depth > maximumParenthesisDepth)
                        return std::nullopt;
                } else if (c == u')') {
                    if (depth == 0)
                        break;
                    --depth;
                } else if (c <= u' ' || c == 0x7f) {
                    break;
                }
            }
            if (depth != 0)
                return std::nullopt;
            destination = withoutEscapes(m_text.sliced(position, end - position));
            position = end;
        }

        const qsizetype afterDestination = position;
        position = skipLinkSpace(position);
        if (position > afterDestination && position < m_text.size()) {
            const QChar open = m_text[position];
            if (open == u'"' || open == u'\'' || open == u'(') {
                const QChar close = open == u'(' ? QChar(u')') : open;
                qsizetype end = position + 1;
                for (; end < m_text.size() && m_text[end] != close; ++end) {
                    if (m_text[end] == u'\\' && end + 1 < m_text.size())
                        ++end;
                    else if (open == u'(' && m_text[end] == u'(')
                        return std::nullopt;
                }
                if (end >= m_text.size())
                    return std::nullopt;
                position = skipLinkSpace(end + 1);
            }
        }
        if (position >= m_text.size() || m_text[position] != u')')
            return std::nullopt;
        return LinkTail{destination, position + 1};
    }

    // Spaces and tabs, with at most one line break among them.
    qsizetype skipLinkSpace(qsizetype position) const
    {
        bool lineBreakSeen = false;
        for (; position < m_text.size(); ++position) {
            const QChar c = m_text[position];
            if (c == u'\n' && !lineBreakSeen)
                lineBreakSeen = true;
            else if (c != u' ' && c != u'\t')
                break;
        }
        return position;
    }

    // "<scheme:…>" and "<name@host>".
    qsizetype parseAngleAutolink(qsizetype position)
    {
        const qsizetype start = position + 1;
        qsizetype end = schemeAutolinkEnd(start);
        QString target;
        if (end > 0) {
            target = m_text.sliced(start, end - start).toString();
        } else if ((end = emailAutolinkEnd(start)) > 0) {
            target = QStringLiteral("mailto:") + m_text.sliced(start, end - start).toString();
        } else {
            appendText(position, 1);
            return position + 1;
        }
        appendLink(target, start, end - start);
        return end + 1;
    }

    // The position of the closing ">" of a URI autolink starting at `start`, or -1.
    qsizetype schemeAutolinkEnd(qsizetype start) const
    {
        qsizetype end = start;
        while (end < m_text.size() && end - start <= 32
               && (isAsciiAlphanumeric(m_text[end].unicode()) || m_text[end] == u'+'
                   || m_text[end] == u'.' || m_text[end] == u'-'))
            ++end;
        const qsizetype schemeLength = end - start;
        if (schemeLength < 2 || schemeLength > 32 || !m_text[start].isLetter() || end >= m_text.size()
            || m_text[end] != u':')
            return -1;
        for (++end; end < m_text.size(); ++end) {
            const char16_t c = m_text[end].unicode();
            if (c == u'>')
                return end;
            if (c <= u' ' || c == u'<' || c == 0x7f)
                return -1;
        }
        return -1;
    }

    qsizetype emailAutolinkEnd(qsizetype start) const
    {
        static const QStringView localSpecials = u".!#$%&'*+/=?^_`{|}~-";
        qsizetype end = start;
        while (end < m_text.size()
               && (isAsciiAlphanumeric(m_text[end].unicode()) || localSpecials.contains(m_text[end])))
            ++end;
        if (end == start || end >= m_text.size() || m_text[end] != u'@')
            return -1;
        // Host labels: letters, digits and inner hyphens, separated by dots.
        qsizetype labelStart = ++end;
        for (; end < m_text.size(); ++end) {
            const char16_t c = m_text[end].unicode();
            if (isAsciiAlphanumeric(c) || (c == u'-' && end > labelStart))
                continue;
            if (end == labelStart || m_text[end - 1] == u'-')
                return -1;
            if (c == u'>')
                return end;
            if (c != u'.')
                return -1;
            labelStart = end + 1;
        }
        return -1;
    }

    // "https://…", "http://…" and "www.…" in running text, as GitHub reads them.
    qsizetype parseBareAutolink(qsizetype position)
    {
        const bool afterBoundary = position == 0 || isUnicodeWhitespace(codePointBefore(m_text, position))
            || QStringView(u"*_~(").contains(m_text[position - 1]);
        const qsizetype prefixLength = afterBoundary ? addressPrefixLength(position) : 0;
        const qsizetype end = prefixLength > 0 ? bareLinkEnd(position, prefixLength) : -1;
        if (end < 0)
            return appendPlainRun(position);
        const QString shown = m_text.sliced(position, end - position).toString();
        appendLink(prefixLength == 4 ? QStringLiteral("http://") + shown : shown, position, end - position);
        return end;
    }

    // The length of "https://", "http://" or "www." at `position`, or 0.
    qsizetype addressPrefixLength(qsizetype position) const
    {
        const QStringView rest = m_text.sliced(position);
        const auto startsWith = [rest](QLatin1StringView prefix) {
            if (rest.size() < prefix.size())
                return false;
            for (qsizetype i = 0; i < prefix.size(); ++i) {
                if (rest[i] != QLatin1Char(prefix[i]))
                    return false;
            }
            return true;
        };
        return startsWith(QLatin1StringView("https://")) ? 8
            : startsWith(QLatin1StringView("http://"))   ? 7
            : startsWith(QLatin1StringView("www."))      ? 4
                                                         : 0;
    }

    qsizetype bareLinkEnd(qsizetype position, qsizetype prefixLength)
    {
        const bool www = prefixLength == 4;
        // "www." belongs to the domain; a scheme and its "://" do not.
        const qsizetype domainStart = position + (www ? 0 : prefixLength);
        const DomainRun &run = domainRunAt(domainStart);
        if (!run.hasDomain(domainStart, www))
            return -1;

        // Inside an open "[", a "]" ends the address so that the link around it can close.
        const bool insideBrackets = !m_brackets.isEmpty();
        qsizetype end = run.end;
        while (end < m_text.size() && !isUnicodeWhitespace(m_text[end].unicode()) && m_text[end] != u'<'
               && !(insideBrackets && m_text[end] == u']'))
            ++end;
        return trimLinkEnd(position, end);
    }

    static bool isDomainCharacter(QChar c)
    {
        return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.';
    }

    // The run of domain characters that `from` lies in, read once: text such as "_www._www."
    // tries an address at every "w", and each try would otherwise read the rest of the run.
    const DomainRun &domainRunAt(qsizetype from)
    {
        if (from >= m_domainRun.start && from < m_domainRun.end)
            return m_domainRun;
        DomainRun run;
        run.start = from;
        run.end = from;
        while (run.end < m_text.size() && isDomainCharacter(m_text[run.end]))
            ++run.end;
        // A full stop or underscore at the end belongs to the sentence.
        run.domainEnd = run.end;
        while (run.domainEnd > from && (m_text[run.domainEnd - 1] == u'.' || m_text[run.domainEnd - 1] == u'_'))
            --run.domainEnd;
        for (qsizetype i = run.domainEnd - 1; i >= from && run.secondLastDot < 0; --i) {
            if (m_text[i] == u'.') {
                if (run.lastDot < 0)
                    run.lastDot = i;
                else
                    run.secondLastDot = i;
            }
        }
        for (qsizetype i = run.domainEnd - 1; i >= from && run.lastUnderscore < 0; --i) {
            if (m_text[i] == u'_')
                run.lastUnderscore = i;
        }
        m_domainRun = run;
        return m_domainRun;
    }

    // Punctuation that ends a sentence is not part of an address, nor is a ")" that closes a
    // parenthesis opened before it.
    qsizetype trimLinkEnd(qsizetype start, qsizetype end) const
    {
        static const QStringView trailing = u"?!.,:*_~'\"";
        qsizetype opened = 0;
        qsizetype closed = 0;
        for (qsizetype i = start; i < end; ++i) {
            opened += m_text[i] == u'(';
            closed += m_text[i] == u')';
        }
        while (end > start) {
            const QChar last = m_text[end - 1];
            if (trailing.contains(last)) {
                --end;
            } else if (last == u')' && closed > opened) {
                --end;
                --closed;
            } else {
                break;
            }
        }
        return end;
    }

    void appendLink(const QString &target, qsizetype start, qsizetype size)
    {
        appendPiece(linkStartPiece(addLink(liveTarget(target))));
        appendPiece(textPiece(start, size));
        appendPiece(linkEndPiece());
    }

    int addLink(const QString &target)
    {
        m_links.append(target);
        return int(m_links.size() - 1);
    }

    // Shown text is gathered while it continues the text before it, as it nearly always does.
    void appendText(qsizetype start, qsizetype size)
    {
        if (m_pendingSize > 0 && start == m_pendingStart + m_pendingSize) {
            m_pendingSize += size;
            return;
        }
        flushText();
        m_pendingStart = start;
        m_pendingSize = size;
    }

    void flushText()
    {
        if (m_pendingSize == 0)
            return;
        m_pieces.append(textPiece(m_pendingStart, m_pendingSize));
        m_pendingSize = 0;
    }

    int appendPiece(Piece piece)
    {
        flushText();
        m_pieces.append(std::move(piece));
        return int(m_pieces.size() - 1);
    }

    void appendDelimiter(int delimiter)
    {
        m_delimiters[delimiter].previous = m_lastDelimiter;
        if (m_lastDelimiter >= 0)
            m_delimiters[m_lastDelimiter].next = delimiter;
        m_lastDelimiter = delimiter;
    }

    void removeDelimiter(int delimiter)
    {
        Delimiter &run = m_delimiters[delimiter];
        if (run.previous >= 0)
            m_delimiters[run.previous].next = run.next;
        if (run.next >= 0)
            m_delimiters[run.next].previous = run.previous;
        if (m_lastDelimiter == delimiter)
            m_lastDelimiter = run.previous;
        run.previous = run.next = -1;
    }

    static bool canPair(const Delimiter &opener, const Delimiter &closer)
    {
        if (!opener.canOpen || opener.delimiter != closer.delimiter)
            return false;
        if (closer.delimiter == u'~')
            return opener.length == closer.length;
        // A run that can both open and close pairs only if the lengths do not add up to a
        // multiple of three, unless both are: "*a**b*" is not "a" in italics and "b" in bold.
        const bool eitherBoth = closer.canOpen || opener.canClose;
        const int sum = opener.originalLength % 3 + closer.originalLength % 3;
        return !(eitherBoth && sum % 3 == 0 && !(opener.originalLength % 3 == 0 && closer.originalLength % 3 == 0));
    }

    static int kindIndex(char16_t delimiter)
    {
        return delimiter == u'*' ? 0 : delimiter == u'_' ? 1
                                                         : 2;
    }

    // Pairs the delimiter runs after `bottom` (a delimiter, or -1 for all of them), then
    // drops them from the list: whatever did not pair stays text.
    void processEmphasis(int bottom)
    {
        int closer = m_lastDelimiter;
        if (closer == bottom)
            return;
        // The lowest opener worth looking at again, per kind, closer length modulo 3 and
        // whether the closer can also open. It keeps the search linear.
        int openersBottom[3][3][2];
        for (auto &byKind : openersBottom)
            for (auto &byLength : byKind)
                byLength[0] = byLength[1] = bottom;

        while (closer >= 0 && m_delimiters[closer].previous != bottom)
            closer = m_delimiters[closer].previous;

        while (closer >= 0) {
            Delimiter &close = m_delimiters[closer];
            if (!close.canClose) {
                closer = close.next;
                continue;
            }
            int &floor = openersBottom[kindIndex(close.delimiter)][close.originalLength % 3][close.canOpen];
            int opener = close.previous;
            while (opener >= 0 && opener != bottom && opener != floor && !canPair(m_delimiters[opener], close))
                opener = m_delimiters[opener].previous;

            if (opener < 0 || opener == bottom || opener == floor) {
                floor = close.previous;
                const int following = close.next;
                if (!close.canOpen)
                    removeDelimiter(closer);
                closer = following;
                continue;
            }

            Delimiter &open = m_delimiters[opener];
            int used = 1;
            StyleIndex style = EmphasisIndex;
            if (close.delimiter == u'~') {
                used = close.length;
                style = StrikethroughIndex;
            } else if (close.length >= 2 && open.length >= 2) {
                used = 2;
                style = StrongIndex;
            }
            open.length -= used;
            close.length -= used;
            ++open.opens[style];
            ++close.closes[style];
            for (int inner = open.next; inner != closer;) {
                const int following = m_delimiters[inner].next;
                removeDelimiter(inner);
                inner = following;
            }
            if (open.length == 0)
                removeDelimiter(opener);
            if (close.length == 0) {
                const int following = close.next;
                removeDelimiter(closer);
                closer = following;
            }
        }
        while (m_lastDelimiter >= 0 && m_lastDelimiter != bottom)
            removeDelimiter(m_lastDelimiter);
    }

    void collectSpans(InlineSpans &result) const
    {
        InlineSpansBuilder spans(m_text, result);
        std::array<int, StyleCount> depth{};
        // The styles of the depths, which change only at delimiter runs.
        InlineStyles active;
        const auto updateActive = [&] {
            active = {};
            for (int style = 0; style < StyleCount; ++style) {
                if (depth[style] > 0)
                    active |= styleOfIndex[style];
            }
        };
        // A link inside a link's text (an image, an address) leads where the outer one does.
        int linkDepth = 0;
        QStringView link;

        const auto append = [&](qsizetype start, qsizetype size, InlineStyles extra) {
            spans.append(start, size, active | extra, link);
        };

        for (const Piece &piece : m_pieces) {
            switch (piece.kind) {
            case PieceKind::Text:
                append(piece.start, piece.size, piece.styles);
                break;
            case PieceKind::Delimiter: {
                // Closing matches take the run's first characters, opening ones its last.
                const Delimiter &run = m_delimiters[piece.index];
                for (int style = 0; style < StyleCount; ++style)
                    depth[style] -= run.closes[style];
                // Most runs are matched whole and show nothing.
                if (run.length > 0) {
                    updateActive();
                    append(piece.start, run.length, {});
                }
                for (int style = 0; style < StyleCount; ++style)
                    depth[style] += run.opens[style];
                updateActive();
                break;
            }
            case PieceKind::LinkStart:
                if (linkDepth++ == 0)
                    link = spans.addOwnText(m_links[piece.index]);
                break;
            case PieceKind::LinkEnd:
                if (--linkDepth == 0)
                    link = {};
                break;
            }
        }
    }

    const QStringView m_text;
    // Most texts are a line or two: their pieces, brackets and links stay on the stack.
    std::optional<BacktickRuns> m_backticks;
    QVarLengthArray<Piece, 32> m_pieces;
    QVarLengthArray<Delimiter, 16> m_delimiters;
    QVarLengthArray<QString, 4> m_links;
    // The shown text not yet made a piece.
    qsizetype m_pendingStart = 0;
    qsizetype m_pendingSize = 0;
    int m_lastDelimiter = -1;
    QVarLengthArray<Bracket, 8> m_brackets;
    DomainRun m_domainRun;
};

} // namespace

InlineSpans inlineSpans(QStringView text)
{
    // Many texts (table cells, short list items) have no markup at all: they are one span.
    const qsizetype plainPrefix = plainRunEnd(text, 0);
    if (plainPrefix == text.size())
        return InlineSpansBuilder::plain(text);
    InlineSpans spans;
    InlineParser(text).read(plainPrefix, spans);
    return spans;
}

} // namespace Markdown

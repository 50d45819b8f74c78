#pragma once

#include <QChar>
#include <QStringView>

#include <qalgorithms.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Markdown's rules count user-perceived characters (extended grapheme clusters), not UTF-16
// code units: "#" followed by a combining accent is one character that is not "#", and a space
// carrying a combining mark is not a space. The parser only ever looks for ASCII marks and
// horizontal white space, so these helpers test code units first and ask the grapheme rules
// only where a non-ASCII neighbour could join the mark into a larger cluster.
namespace Characters {

// Whether a character boundary lies at `position` when a neighbour is not ASCII.
bool isBoundaryNearNonAscii(QStringView text, qsizetype position);

// Whether a character boundary lies at `position`, judged from the code points on either side
// of it. That is exact whenever the code point before `position` is a mark or white space the
// parser looked for, or starts a cluster that is not an emoji sequence or flag: the only rules
// that need more context (emoji ZWJ sequences, regional-indicator pairs) never involve those.
inline bool isBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const char16_t before = text[position - 1].unicode();
    const char16_t after = text[position].unicode();
    // Between two ASCII characters only CR LF holds together; this is nearly every call.
    if (before < 0x80 && after < 0x80)
        return !(before == u'\r' && after == u'\n');
    return isBoundaryNearNonAscii(text, position);
}

// Whether the character at `position` is exactly `c` (ASCII), given that a boundary lies at
// `position`. The parser asks this of nearly every line, so it is inline.
inline bool isCharacterAt(QStringView text, qsizetype position, char16_t c)
{
    return position < text.size() && text[position] == c && isBoundary(text, position + 1);
}

// Whether `text` starts with the characters of the ASCII string `prefix`.
inline bool startsWith(QStringView text, QStringView prefix)
{
    // The prefixes are a few ASCII characters: comparing them here beats a library call.
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin())
        && isBoundary(text, prefix.size());
}

// Whether the last character of `text` is exactly `c` (ASCII).
inline bool endsWith(QStringView text, char16_t c)
{
    return !text.isEmpty() && text.back() == c && isBoundary(text, text.size() - 1);
}

// The first code unit `c` at or after `from`, or -1. Lines are short, so a call must be
// cheap: this looks at eight (or four) code units at a time, without the setup of the
// library's search.
inline qsizetype find(QStringView text, char16_t c, qsizetype from = 0)
{
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(c));
    for (; from + 8 <= size; from += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + from));
        if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, wanted)))
            return from + qCountTrailingZeroBits(uint(mask)) / 2;
    }
#endif
    constexpr quint64 lowBits = 0x0001000100010001ULL;
    constexpr quint64 highBits = 0x8000800080008000ULL;
    const quint64 pattern = lowBits * c;
    qsizetype i = from;
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, units + i, sizeof word);
        // A 16-bit lane of `x` is zero exactly where a code unit equals `c`.
        const quint64 x = word ^ pattern;
        if ((x - lowBits) & ~x & highBits)
            break;
    }
    for (; i < size; ++i) {
        if (units[i] == c)
            return i;
    }
    return -1;
}

// Whether `text` has the character `c` (ASCII) anywhere.
bool contains(QStringView text, char16_t c);

// Tab and the Unicode space separators; line breaks are not horizontal.
inline bool isHorizontalSpace(char16_t c)
{
    if (c < 0x80)
        return c == u' ' || c == u'\t';
    return QChar::category(char32_t(c)) == QChar::Separator_Space;
}

// `text` without the horizontal white-space characters at both ends, for text that may have some.
QStringView trimmedAtEnds(QStringView text);

// `text` without the horizontal white-space characters at both ends. Most lines and table
// cells have only spaces and tabs there, next to visible ASCII characters or to each other,
// and then nothing needs a closer look.
inline QStringView trimmed(QStringView text)
{
    const char16_t *units = text.utf16();
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (units[begin] == u' ' || units[begin] == u'\t'))
        ++begin;
    while (end > begin && (units[end - 1] == u' ' || units[end - 1] == u'\t'))
        --end;
    const auto isVisibleAscii = [](char16_t c) { return c > u' ' && c < 0x80; };
    if (begin == end || (isVisibleAscii(units[begin]) && isVisibleAscii(units[end - 1])))
        return text.sliced(begin, end - begin);
    return trimmedAtEnds(text);
}

// Where the character that starts at `position` ends. Exact for characters that start with a
// letter, digit or mark (see isBoundary).
qsizetype characterEnd(QStringView text, qsizetype position);

} // namespace Characters

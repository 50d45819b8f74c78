#include "markdown/DisplayWidth.h"

#include <algorithm>
#include <iterator>

namespace DisplayWidth {

namespace {

struct Range
{
    char32_t first;
    char32_t last;
};

// The characters of East Asian Width "W" and "F" (Unicode 14.0.0), unassigned code points merged
// into the ranges around them. Terminals draw these two columns wide.
constexpr Range wideRanges[] = {
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2329, 0x232A},
    {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},
    {0x25FD, 0x25FE},
    {0x2614, 0x2615},
    {0x2648, 0x2653},
    {0x267F, 0x267F},
    {0x2693, 0x2693},
    {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},
    {0x26BD, 0x26BE},
    {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},
    {0x26F2, 0x26F3},
    {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},
    {0x26FD, 0x26FD},
    {0x2705, 0x2705},
    {0x270A, 0x270B},
    {0x2728, 0x2728},
    {0x274C, 0x274C},
    {0x274E, 0x274E},
    {0x2753, 0x2755},
    {0x2757, 0x2757},
    {0x2795, 0x2797},
    {0x27B0, 0x27B0},
    {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},
    {0x2B55, 0x2B55},
    {0x2E80, 0x3029},
    {0x302E, 0x303E},
    {0x3041, 0x3096},
    {0x309B, 0x3247},
    {0x3250, 0x4DBF},
    {0x4E00, 0xA4C6},
    {0xA960, 0xA97C},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAD9},
    {0xFE10, 0xFE19},
    {0xFE30, 0xFE6B},
    {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x16FE0, 0x16FE3},
    {0x16FF0, 0x1B2FB},
    {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E},
    {0x1F191, 0x1F19A},
    {0x1F200, 0x1F320},
    {0x1F32D, 0x1F335},
    {0x1F337, 0x1F37C},
    {0x1F37E, 0x1F393},
    {0x1F3A0, 0x1F3CA},
    {0x1F3CF, 0x1F3D3},
    {0x1F3E0, 0x1F3F0},
    {0x1F3F4, 0x1F3F4},
    {0x1F3F8, 0x1F43E},
    {0x1F440, 0x1F440},
    {0x1F442, 0x1F4FC},
    {0x1F4FF, 0x1F53D},
    {0x1F54B, 0x1F54E},
    {0x1F550, 0x1F567},
    {0x1F57A, 0x1F57A},
    {0x1F595, 0x1F596},
    {0x1F5A4, 0x1F5A4},
    {0x1F5FB, 0x1F64F},
    {0x1F680, 0x1F6C5},
    {0x1F6CC, 0x1F6CC},
    {0x1F6D0, 0x1F6D2},
    {0x1F6D5, 0x1F6DF},
    {0x1F6EB, 0x1F6EC},
    {0x1F6F4, 0x1F6FC},
    {0x1F7E0, 0x1F7F0},
    {0x1F90C, 0x1F93A},
    {0x1F93C, 0x1F945},
    {0x1F947, 0x1F9FF},
    {0x1FA70, 0x1FAF6},
    {0x20000, 0x3134A},
};

// Characters of one column that replies use most: Latin, Greek and Cyrillic letters,
// punctuation, currency signs, arrows, mathematical operators and box drawing. None is wide, a
// mark or a format character, so a character that starts with one is one column unless it
// asks for emoji presentation.
constexpr Range commonNarrowRanges[] = {
    {0x00A0, 0x00AC},
    {0x00AE, 0x02FF},
    {0x0370, 0x0482},
    {0x1E00, 0x200A},
    {0x2010, 0x2029},
    {0x202F, 0x205F},
    {0x2070, 0x20CF},
    {0x20F1, 0x2319},
    {0x23F4, 0x25FC},
};

bool isCommonNarrow(char32_t c)
{
    return std::any_of(std::begin(commonNarrowRanges), std::end(commonNarrowRanges),
                       [c](const Range &r) { return c >= r.first && c <= r.last; });
}

bool isWide(char32_t c)
{
    const auto range = std::upper_bound(std::begin(wideRanges), std::end(wideRanges), c,
                                        [](char32_t value, const Range &r) { return value < r.first; });
    return range != std::begin(wideRanges) && c <= std::prev(range)->last;
}

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

} // namespace

int ofCharacter(QStringView character)
{
    if (character.isEmpty())
        return 0;
    const char32_t first = character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate()
        ? QChar::surrogateToUcs4(character[0], character[1])
        : character[0].unicode();
    // A character is a few code units: a plain loop beats the library's search.
    const bool emojiPresentation = std::find(character.utf16(), character.utf16() + character.size(), u'\uFE0F')
        != character.utf16() + character.size();
    if (emojiPresentation)
        return 2;
    if (isCommonNarrow(first))
        return 1;
    if (isWide(first) || isRegionalIndicator(first))
        return 2;
    switch (QChar::category(first)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
        return 0;
    default:
        return 1;
    }
}

} // namespace DisplayWidth

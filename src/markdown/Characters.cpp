#include "markdown/Characters.h"

#include <QTextBoundaryFinder>

namespace Characters {

namespace {

// The start of the code point that ends at `position`.
qsizetype codePointStartBefore(QStringView text, qsizetype position)
{
    qsizetype start = position - 1;
    if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
        --start;
    return start;
}

// The end of the code point that starts at `position`.
qsizetype codePointEndAfter(QStringView text, qsizetype position)
{
    qsizetype end = position + 1;
    if (end < text.size() && text[position].isHighSurrogate() && text[end].isLowSurrogate())
        ++end;
    return end;
}

} // namespace

bool isBoundaryNearNonAscii(QStringView text, qsizetype position)
{
    const char16_t before = text[position - 1].unicode();
    const char16_t after = text[position].unicode();
    if (QChar::isHighSurrogate(before) && QChar::isLowSurrogate(after))
        return false;

    const qsizetype start = codePointStartBefore(text, position);
    const qsizetype end = codePointEndAfter(text, position);
    // At most two code points: a stack buffer spares the finder its allocation.
    unsigned char attributes[16];
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data() + start, end - start,
                               attributes, sizeof attributes);
    finder.setPosition(position - start);
    return finder.isAtBoundary();
}

bool contains(QStringView text, char16_t c)
{
    for (qsizetype at = find(text, c); at >= 0; at = find(text, c, at + 1)) {
        if (isBoundary(text, at) && isBoundary(text, at + 1))
            return true;
    }
    return false;
}

QStringView trimmedAtEnds(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Each space must be a character of its own; one that carries a mark ends the trimming.
    while (begin < end && isHorizontalSpace(text[begin].unicode()) && isBoundary(text, begin + 1))
        ++begin;
    while (end > begin && isHorizontalSpace(text[end - 1].unicode()) && isBoundary(text, end - 1))
        --end;
    return text.sliced(begin, end - begin);
}

qsizetype characterEnd(QStringView text, qsizetype position)
{
    qsizetype end = codePointEndAfter(text, position);
    while (!isBoundary(text, end))
        end = codePointEndAfter(text, end);
    return end;
}

} // namespace Characters

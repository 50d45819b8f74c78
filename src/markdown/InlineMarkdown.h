#pragma once

#include <QFlags>
#include <QList>
#include <QString>

namespace Markdown {

enum class InlineStyle : unsigned {
    Strong = 0x1,
    Emphasis = 0x2,
    Strikethrough = 0x4,
    Code = 0x8,
};
Q_DECLARE_FLAGS(InlineStyles, InlineStyle)

// A run of text that looks the same throughout.
struct InlineSpan
{
    QString text;
    InlineStyles styles;
    // The target to open when the run is tapped: only http, https and mailto links get one.
    // Other links show their text without a target.
    QString link;

    bool operator==(const InlineSpan &) const = default;
};

// Reads inline Markdown only: emphasis ("*", "_"), strong ("**", "__"), strike-through ("~~"
// or "~"), code spans, links ("[text](target)", images shown as links to the image), autolinks
// ("<https://…>", "<name@host>") and bare web addresses. Whatever lies in a link's text, an
// image (a badge) or an address, leads to that link's own target. Block syntax and HTML mean nothing
// here. Markup that does not close stays as the characters it was, and every other character
// is kept, line breaks and runs of spaces included. Linear in the length of the text.
QList<InlineSpan> inlineSpans(QStringView text);

} // namespace Markdown

Q_DECLARE_OPERATORS_FOR_FLAGS(Markdown::InlineStyles)

#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace Markdown {

enum class InlineStyle : unsigned {
    Strong = 0x1,
    Emphasis = 0x2,
    Strikethrough = 0x4,
    Code = 0x8,
};
Q_DECLARE_FLAGS(InlineStyles, InlineStyle)

// A run of text that looks the same throughout. Its text and link are views: into the text
// that was read, or into the InlineSpans that hold the run.
struct InlineSpan
{
    QStringView text;
    InlineStyles styles;
    // The target to open when the run is tapped: only http, https and mailto links get one.
    // Other links show their text without a target.
    QStringView link;

    bool operator==(const InlineSpan &) const = default;
};

} // namespace Markdown

Q_DECLARE_TYPEINFO(Markdown::InlineSpan, Q_PRIMITIVE_TYPE);

namespace Markdown {

// The runs of a text in order. Most runs view the text that was read, which must outlive
// them; the few that differ from it (a run joined across an escape, a link's target) view
// text held here, which copies and moves along with the runs. Reading a text of up to sixteen
// runs allocates nothing unless it has a link or an escape inside a run.
class InlineSpans
{
public:
    using const_iterator = const InlineSpan *;

    qsizetype size() const { return m_spans.size(); }
    bool isEmpty() const { return m_spans.isEmpty(); }
    const InlineSpan &operator[](qsizetype i) const { return m_spans[i]; }
    const_iterator begin() const { return m_spans.cbegin(); }
    const_iterator end() const { return m_spans.cend(); }

private:
    friend class InlineSpansBuilder;

    QVarLengthArray<InlineSpan, 16> m_spans;
    QList<QString> m_ownTexts;
};

// Reads inline Markdown only: emphasis ("*", "_"), strong ("**", "__"), strike-through ("~~"
// or "~"), code spans, links ("[text](target)", images shown as links to the image), autolinks
// ("<https://…>", "<name@host>") and bare web addresses. Whatever lies in a link's text, an
// image (a badge) or an address, leads to that link's own target. Block syntax and HTML mean nothing
// here. Markup that does not close stays as the characters it was, and every other character
// is kept, line breaks and runs of spaces included. Linear in the length of the text.
InlineSpans inlineSpans(QStringView text);

} // namespace Markdown

Q_DECLARE_OPERATORS_FOR_FLAGS(Markdown::InlineStyles)

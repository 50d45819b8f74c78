/*
 * Turns inline Markdown into one HTML string: the runs are walked in order, neighbours with an
 * equal link target share one anchor, and each run is escaped inside its own style tags.
 */
#include "markdown/InlineText.h"

#include "markdown/InlineMarkdown.h"

using Markdown::InlineSpan;
using Markdown::InlineStyle;

namespace {

// Works in a single pass, so the ampersands of entities written here are not escaped again.
void appendEscaped(QString &html, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': html += u"&amp;"; break;
        case u'<': html += u"&lt;"; break;
        case u'>': html += u"&gt;"; break;
        case u'"': html += u"&quot;"; break;
        case u'\n': html += u"<br>"; break;
        default: html += c;
        }
    }
}

void appendSpan(QString &html, const InlineSpan &span)
{
    struct Tag
    {
        InlineStyle style;
        QStringView open;
        QStringView close;
    };
    static constexpr Tag tags[] = {
        {InlineStyle::Strong, u"<b>", u"</b>"},
        {InlineStyle::Emphasis, u"<i>", u"</i>"},
        {InlineStyle::Strikethrough, u"<s>", u"</s>"},
        {InlineStyle::Code, u"<code>", u"</code>"},
    };
    for (const Tag &tag : tags) {
        if (span.styles.testFlag(tag.style))
            html += tag.open;
    }
    appendEscaped(html, span.text);
    // Closes in reverse of the opening order so that tags nest: b, i, text, /i, /b.
    for (auto tag = std::rbegin(tags); tag != std::rend(tags); ++tag) {
        if (span.styles.testFlag(tag->style))
            html += tag->close;
    }
}

} // namespace

QString inlineText(QStringView markdown)
{
    const Markdown::InlineSpans spans = Markdown::inlineSpans(markdown);
    // pre-wrap keeps spaces and tabs as typed while still wrapping long lines.
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap\">");
    // A starting guess, not a limit: 400 characters reserve 564.
    html.reserve(markdown.size() * 5 / 4 + 64);
    for (qsizetype i = 0; i < spans.size();) {
        const QStringView link = spans[i].link;
        if (!link.isEmpty()) {
            html += u"<a href=\"";
            appendEscaped(html, link);
            html += u"\">";
        }
        // The first run matches its own link, so i advances on each outer pass and the loop ends;
        // views compare by content.
        for (; i < spans.size() && spans[i].link == link; ++i)
            appendSpan(html, spans[i]);
        if (!link.isEmpty())
            html += u"</a>";
    }
    html += u"</span>";
    return html;
}

/*
 * Colours a text document from spans that the highlighter computes in the background. A change of
 * code or language goes through request(), which shows cached spans at once, or clears the old
 * ones and lets the watcher hand the new ones to show(). The painter reads the spans and the dark
 * flag from its owner, so it has to run again when either changes.
 */
#include "screens/markdown/CodeHighlight.h"

#include "highlighting/CodeHighlighter.h"
#include "highlighting/CodeStyle.h"

#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>

// Gives each line of the document the formats of the spans over it.
class CodeHighlight::Painter : public QSyntaxHighlighter
{
public:
    Painter(QTextDocument *document, const CodeHighlight *owner) : QSyntaxHighlighter(document), m_owner(owner) {}

protected:
    void highlightBlock(const QString &text) override
    {
        const int start = currentBlock().position();
        // Spans count from the start of the document, setFormat() from the start of the line. A
        // line at 10 with 5 characters covers 10 up to, not including, 15.
        const int end = start + int(text.size());
        const CodeSpans &spans = m_owner->m_spans;
        // The first span that ends after the line's start; spans are in order.
        auto span = std::partition_point(spans.cbegin(), spans.cend(),
                                         [start](const CodeSpan &each) { return each.start + each.length <= start; });
        for (; span != spans.cend() && span->start < end; ++span) {
            const std::optional<CodeStyle> style = CodeStyle::of(span->kind, m_owner->m_dark);
            // A kind without a style keeps the document's own text format.
            if (!style)
                continue;
            QTextCharFormat format;
            if (style->color.isValid())
                format.setForeground(style->color);
            format.setFontItalic(style->italic);
            if (style->bold)
                format.setFontWeight(QFont::Bold);
            // A span can cross lines, so it is cut to this one: a span from 8 to 20 over a line
            // from 10 to 15 formats 5 characters from 0.
            const int from = std::max(span->start, start);
            const int to = std::min(span->start + span->length, end);
            setFormat(from - start, to - from, format);
        }
    }

private:
    const CodeHighlight *m_owner;
};

CodeHighlight::CodeHighlight(QObject *parent) : QObject(parent)
{
    connect(&m_pending, &QFutureWatcher<CodeSpans>::finished, this, [this] {
        // A cancelled or empty future finishes without a result, and there is then nothing to
        // read.
        if (m_pending.future().resultCount() > 0)
            show(m_pending.result());
    });
}

void CodeHighlight::setDocument(QObject *document)
{
    auto *textDocument = qobject_cast<QQuickTextDocument *>(document);
    if (textDocument == m_document)
        return;
    // Destroying the old painter detaches it from its document, so two never format the same text.
    delete m_painter;
    m_painter = nullptr;
    m_document = textDocument;
    // A new highlighter schedules its own first pass, so spans already held appear without a call
    // to rehighlight().
    if (textDocument)
        m_painter = new Painter(textDocument->textDocument(), this);
    emit documentChanged();
}

void CodeHighlight::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    emit codeChanged();
    request();
}

void CodeHighlight::setLanguage(const QString &language)
{
    if (language == m_language)
        return;
    m_language = language;
    emit languageChanged();
    request();
}

void CodeHighlight::setDark(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
    if (m_painter && !m_spans.isEmpty())
        m_painter->rehighlight();
}

bool CodeHighlight::coloured() const { return m_painter && !m_spans.isEmpty(); }

void CodeHighlight::request()
{
    // A highlight still under way for the previous code must not colour this one.
    m_pending.setFuture(QFuture<CodeSpans>());
    if (const std::optional<CodeSpans> cached = CodeHighlighter::cached(m_code, m_language)) {
        show(*cached);
        return;
    }
    // Removes the previous code's spans, whose positions do not fit the new text. With no code or
    // no language this is also the final state.
    show({});
    if (!m_code.isEmpty() && !m_language.isEmpty())
        m_pending.setFuture(CodeHighlighter::highlight(m_code, m_language));
}

void CodeHighlight::show(const CodeSpans &spans)
{
    // Read before the spans are replaced, so the signal is sent when colours appear or vanish, not
    // when one set follows another.
    const bool wasColoured = coloured();
    if (spans.isEmpty() && m_spans.isEmpty())
        return;
    m_spans = spans;
    if (m_painter)
        m_painter->rehighlight();
    if (coloured() != wasColoured)
        emit colouredChanged();
}

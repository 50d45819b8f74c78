// Any bytes through the block parser, the inline engine and the terminal renderer: no crash,
// no hang (libFuzzer's -timeout), and output in proportion to the input.

#include "markdown/InlineText.h"
#include "markdown/Markdown.h"
#include "markdown/TerminalMarkdown.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Output may be a fixed multiple of the input (escaped characters, tags, padding, frames) but
// never grow faster: a quadratic case exceeds this at a few kilobytes.
constexpr qsizetype outputPerInputCharacter = 256;
constexpr qsizetype outputAllowance = 4096;

// Input starting with a UTF-16 byte order mark is read as raw UTF-16, which reaches unpaired
// surrogates; anything else is UTF-8, as replies arrive.
QString textOf(const uint8_t *data, size_t size)
{
    if (size >= 2 && data[0] == 0xff && data[1] == 0xfe) {
        std::vector<char16_t> units((size - 2) / 2);
        // An empty vector may have no storage at all, which memcpy must not be given.
        if (units.empty())
            return QString();
        std::memcpy(units.data(), data + 2, units.size() * sizeof(char16_t));
        return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

qsizetype inlineTextSize(QStringView markdown)
{
    return inlineText(markdown).size();
}

// Every text of a block that the app shows through inlineText().
qsizetype inlineTextSizes(const Markdown::Block &block)
{
    struct Visitor
    {
        qsizetype operator()(const Markdown::Paragraph &b) const { return inlineTextSize(b.text); }
        qsizetype operator()(const Markdown::Heading &b) const { return inlineTextSize(b.text); }
        qsizetype operator()(const Markdown::Quote &b) const { return inlineTextSize(b.text); }
        qsizetype operator()(const Markdown::Code &) const { return 0; }
        qsizetype operator()(const Markdown::Rule &) const { return 0; }
        qsizetype operator()(const Markdown::List &b) const
        {
            qsizetype size = 0;
            for (const Markdown::ListItem &item : b.items)
                size += inlineTextSize(item.text);
            return size;
        }
        qsizetype operator()(const Markdown::Table &b) const
        {
            qsizetype size = 0;
            for (const QStringView cell : b.header)
                size += inlineTextSize(cell);
            for (const QList<QStringView> &row : b.rows) {
                for (const QStringView cell : row)
                    size += inlineTextSize(cell);
            }
            return size;
        }
    };
    return std::visit(Visitor{}, block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textOf(data, size);
    const qsizetype limit = outputPerInputCharacter * text.size() + outputAllowance;

    qsizetype produced = inlineTextSize(text);
    for (const Markdown::Block &block : Markdown::parse(text))
        produced += inlineTextSizes(block);
    // The input's size picks the terminal's look, so the corpus covers each.
    produced += renderMarkdownForTerminal(text, size % 2 == 1, size % 4 < 2 ? 40 : 0).size();

    if (produced > limit) {
        std::fprintf(stderr, "%lld characters of output for %lld of input\n", static_cast<long long>(produced),
                     static_cast<long long>(text.size()));
        std::abort();
    }
    return 0;
}

// Reading Markdown as the app does against md4c's parser, in one process: the blocks of a text
// and the inline syntax of every block that is shown (paragraphs, headings, quotes, list items
// and table cells go through inlineSpans, as both renderers do) against md_parse in its GitHub
// dialect, which also reads blocks and inline syntax (emphasis, code spans, links, tables,
// strike-through, task lists, bare addresses) and reports them to callbacks that only count.
//
// Why it is fair: both sides read the same text (UTF-16 for Qt, the same text in UTF-8 for
// md4c, each in the form it takes), do the whole job from text to styled pieces, in the same
// process, and take turns: after a warm-up, rounds alternate between the two and the medians
// of the rounds are compared. The texts:
// - a 1 MB corpus: the realistic replies in replies/ (headings, lists, tables, code, emphasis,
//   links; 1.2 to 8 KB each) one after another until the corpus is 1 MB;
// - the reply of about 8 KB from that folder;
// - 20 KB of text in which every "w" starts an address that fails ("_www."), which once took
//   time growing with the square of its length (md4c's permissive addresses still do).
//
// Usage: bench-markdown [rounds]     (at least 5; default 15)

#include "BenchSupport.h"
#include "markdown/InlineMarkdown.h"
#include "markdown/Markdown.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <md4c.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype corpusBytes = 1024 * 1024;
constexpr int defaultRounds = 15;
constexpr int minimumRounds = 5;

// The replies one after another, separated by a blank line, until the UTF-8 text is 1 MB.
QString corpusOf(const QStringList &replies)
{
    QString corpus;
    qsizetype bytes = 0;
    for (qsizetype i = 0; bytes < corpusBytes; ++i) {
        const QString &reply = replies[i % replies.size()];
        corpus += reply;
        corpus += u"\n\n"_s;
        bytes += reply.toUtf8().size() + 2;
    }
    return corpus;
}

// The reply whose UTF-8 size is closest to 8 KB.
QString replyOfAbout8KB(const QStringList &replies)
{
    return *std::min_element(replies.begin(), replies.end(), [](const QString &a, const QString &b) {
        return std::abs(a.toUtf8().size() - 8192) < std::abs(b.toUtf8().size() - 8192);
    });
}

// Counted so that neither side's work can be optimised away.
qsizetype sink = 0;

qsizetype inlineOf(QStringView text)
{
    return Markdown::inlineSpans(text).size();
}

// The blocks, then the inline pieces of every text a renderer shows.
qsizetype readWithTovanir(const QString &text)
{
    struct Visitor
    {
        qsizetype operator()(const Markdown::Paragraph &b) const { return inlineOf(b.text); }
        qsizetype operator()(const Markdown::Heading &b) const { return inlineOf(b.text); }
        qsizetype operator()(const Markdown::Quote &b) const { return inlineOf(b.text); }
        qsizetype operator()(const Markdown::Code &b) const { return b.code.size(); }
        qsizetype operator()(const Markdown::Rule &) const { return 1; }
        qsizetype operator()(const Markdown::List &b) const
        {
            qsizetype count = 0;
            for (const Markdown::ListItem &item : b.items)
                count += inlineOf(item.text);
            return count;
        }
        qsizetype operator()(const Markdown::Table &b) const
        {
            qsizetype count = 0;
            for (const QStringView cell : b.header)
                count += inlineOf(cell);
            for (const QList<QStringView> &row : b.rows) {
                for (const QStringView cell : row)
                    count += inlineOf(cell);
            }
            return count;
        }
    };
    qsizetype count = 0;
    for (const Markdown::Block &block : Markdown::parse(text))
        count += std::visit(Visitor{}, block);
    return count;
}

int countEvent(void *userdata)
{
    ++*static_cast<qsizetype *>(userdata);
    return 0;
}

qsizetype readWithMd4c(const QByteArray &text)
{
    MD_PARSER parser{};
    parser.flags = MD_DIALECT_GITHUB;
    parser.enter_block = [](MD_BLOCKTYPE, void *, void *userdata) { return countEvent(userdata); };
    parser.leave_block = [](MD_BLOCKTYPE, void *, void *) { return 0; };
    parser.enter_span = [](MD_SPANTYPE, void *, void *userdata) { return countEvent(userdata); };
    parser.leave_span = [](MD_SPANTYPE, void *, void *) { return 0; };
    parser.text = [](MD_TEXTTYPE, const MD_CHAR *, MD_SIZE, void *userdata) { return countEvent(userdata); };
    qsizetype events = 0;
    md_parse(text.constData(), MD_SIZE(text.size()), &parser, &events);
    return events;
}

double millisecondsFor(const std::function<qsizetype()> &read, int repeats)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        sink += read();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median time of `repeats` readings by each side, the sides taking turns after a warm-up
// (see BenchSupport.h).
Bench::Comparison compare(const char *name, const QString &text, int rounds, int repeats)
{
    const QByteArray utf8 = text.toUtf8();
    const Bench::Comparison times = Bench::alternate(
        rounds, [&] { return std::optional(millisecondsFor([&] { return readWithTovanir(text); }, repeats)); },
        [&] { return std::optional(millisecondsFor([&] { return readWithMd4c(utf8); }, repeats)); });
    std::printf("%s (%lld bytes of UTF-8, %d readings a round): Tovanir %.2f ms, md4c %.2f ms\n", name,
                static_cast<long long>(utf8.size()), repeats, times.project, times.peer);
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(minimumRounds, QByteArray(argv[1]).toInt()) : defaultRounds;

    const QStringList replies = Bench::loadReplies(QStringLiteral(TOVANIR_MARKDOWN_REPLIES));
    if (replies.isEmpty()) {
        std::fprintf(stderr, "No replies found in %s\n", TOVANIR_MARKDOWN_REPLIES);
        return 1;
    }

    struct Text
    {
        const char *name;
        QString text;
        int repeats;
    };
    const QList<Text> texts = {
        {"markdown-corpus-1MB", corpusOf(replies), 2},
        {"markdown-reply-8KB", replyOfAbout8KB(replies), 200},
        {"markdown-failed-addresses-20KB", u"_www."_s.repeated(20 * 1024 / 5), 2},
    };
    QList<Bench::Comparison> comparisons;
    for (const Text &text : texts)
        comparisons << compare(text.name, text.text, rounds, text.repeats);
    std::printf("(%lld pieces and events counted)\n", static_cast<long long>(sink));
    bool met = true;
    for (qsizetype i = 0; i < texts.size(); ++i)
        met &= Bench::report(texts[i].name, "md4c", comparisons[i], 1);
    return met ? 0 : 1;
}

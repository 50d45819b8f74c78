// Markdown::parse against md4c's parser on the same texts, in one process and one run: a 1 MB
// corpus of typical replies and one reply of about 8 KB. md4c parses inline syntax too and is
// given callbacks that do nothing, so matching it is the floor for a block parser.
//
// Usage: bench_markdown [rounds]

#include "markdown/Markdown.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <md4c.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qsizetype corpusBytes = 1024 * 1024;
constexpr int defaultRounds = 15;

// The replies in the folder, in name order.
QStringList loadReplies()
{
    QStringList replies;
    const QDir folder(QStringLiteral(TOVANIR_MARKDOWN_REPLIES));
    for (const QString &name : folder.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            replies << QString::fromUtf8(file.readAll());
    }
    return replies;
}

// The replies one after another, separated by a blank line, until the UTF-8 text is 1 MB.
QString corpusOf(const QStringList &replies)
{
    QString corpus;
    qsizetype bytes = 0;
    for (qsizetype i = 0; bytes < corpusBytes; ++i) {
        const QString &reply = replies[i % replies.size()];
        corpus += reply;
        corpus += u'\n';
        bytes += reply.toUtf8().size() + 1;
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

// Counted so that neither parser's work can be optimised away.
qsizetype sink = 0;

qsizetype parseWithTovanir(const QString &text)
{
    return Markdown::parse(text).size();
}

int countCallback(void *userdata)
{
    ++*static_cast<qsizetype *>(userdata);
    return 0;
}

qsizetype parseWithMd4c(const QByteArray &text)
{
    MD_PARSER parser{};
    parser.flags = MD_DIALECT_GITHUB;
    parser.enter_block = [](MD_BLOCKTYPE, void *, void *userdata) { return countCallback(userdata); };
    parser.leave_block = [](MD_BLOCKTYPE, void *, void *) { return 0; };
    parser.enter_span = [](MD_SPANTYPE, void *, void *) { return 0; };
    parser.leave_span = [](MD_SPANTYPE, void *, void *) { return 0; };
    parser.text = [](MD_TEXTTYPE, const MD_CHAR *, MD_SIZE, void *) { return 0; };
    qsizetype blocks = 0;
    md_parse(text.constData(), MD_SIZE(text.size()), &parser, &blocks);
    return blocks;
}

struct Timings
{
    double tovanirNs;
    double md4cNs;
};

double nanosecondsPerCall(const std::function<qsizetype()> &parse, int repeats)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i)
        sink += parse();
    return double(timer.nsecsElapsed()) / repeats;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median time of one call of each parser. The two take turns in every round, so that the
// state of the machine favours neither.
Timings compare(const QString &text, int rounds, int repeats)
{
    const QByteArray utf8 = text.toUtf8();
    std::vector<double> tovanir;
    std::vector<double> md4c;
    for (int round = 0; round < rounds; ++round) {
        tovanir.push_back(nanosecondsPerCall([&] { return parseWithTovanir(text); }, repeats));
        md4c.push_back(nanosecondsPerCall([&] { return parseWithMd4c(utf8); }, repeats));
    }
    return {median(tovanir), median(md4c)};
}

void report(const char *name, qsizetype bytes, Timings timings)
{
    const double tovanirNs = timings.tovanirNs;
    const double md4cNs = timings.md4cNs;
    const auto megabytesPerSecond = [bytes](double ns) { return double(bytes) / (1024.0 * 1024.0) / (ns / 1e9); };
    std::printf("%s (%lld bytes of UTF-8)\n", name, static_cast<long long>(bytes));
    std::printf("  Markdown::parse  %9.1f MB/s  %10.1f us per text\n", megabytesPerSecond(tovanirNs), tovanirNs / 1e3);
    std::printf("  md4c md_parse    %9.1f MB/s  %10.1f us per text\n", megabytesPerSecond(md4cNs), md4cNs / 1e3);
    std::printf("  md4c time / Markdown::parse time: %.2f (above 1 means Markdown::parse is faster)\n",
                md4cNs / tovanirNs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : defaultRounds;

    const QStringList replies = loadReplies();
    if (replies.isEmpty()) {
        std::fprintf(stderr, "No replies found in %s\n", TOVANIR_MARKDOWN_REPLIES);
        return 1;
    }

    // Each parser gets the text in the form it reads: UTF-16 for Qt, UTF-8 for md4c.
    const QString corpus = corpusOf(replies);
    const QString reply = replyOfAbout8KB(replies);
    const Timings corpusTimings = compare(corpus, rounds, 4);
    const Timings replyTimings = compare(reply, rounds, 400);

    report("1 MB corpus of replies", corpus.toUtf8().size(), corpusTimings);
    report("One reply of about 8 KB", reply.toUtf8().size(), replyTimings);
    std::printf("(%lld blocks and events counted)\n", static_cast<long long>(sink));
    return 0;
}

// `tovanir show` of a conversation of 1,000 messages against md4c rendering the same messages
// to HTML, both as whole processes.
//
// What it measures: the time from starting a process to its end. On the project's side that is
// the real command in a real data folder (XDG_DATA_HOME in a temporary folder, no key needed
// to show): start-up, reading the conversation document, parsing and laying out every reply
// for an 80-column terminal (the width when the output is not a terminal) and writing it. On
// md4c's side it is a small C program (md4c-show, beside this file) that reads the same texts
// from one file and renders each reply with md_html, writing user messages as they are, with
// the same speaker lines.
//
// Why it is fair: the same messages, the same process boundary (both started fresh, their start
// counted), both writing to /dev/null; after a warm-up run of each, the runs alternate between
// the sides and the medians are compared (see BenchSupport.h). The replies are the realistic ones of
// bench/markdown/replies (headings, lists, tables, code, emphasis, links), in turn.
//
// Usage: bench-show [runs]     (at least 5; default 11)

#include "BenchSupport.h"
#include "core/JsonWriter.h"
#include "storage/Message.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int messageCount = 1000;
constexpr int defaultRuns = 11;
constexpr int minimumRuns = 5;

const QStringList questions = {
    u"How do I rebase my branch onto main without losing work?"_s,
    u"Can you give me a quick vegetable curry recipe for four?"_s,
    u"Why does my script fail with 'NoneType' object is not subscriptable?"_s,
    u"Plan five relaxed days in Lisbon for me, please."_s,
    u"Compare Postgres, MySQL and SQLite for a small team."_s,
};

QList<Message> conversation(const QStringList &replies)
{
    QList<Message> messages;
    for (int i = 0; i < messageCount; ++i) {
        if (i % 2 == 0) {
            messages << Message::user(questions[(i / 2) % questions.size()], {});
            continue;
        }
        Message reply = Message::pendingReply();
        reply.status = Message::Status::Done;
        reply.phase.reset();
        reply.text = replies[(i / 2) % replies.size()];
        reply.responseId = u"resp_%1"_s.arg(i, 48, 16, QChar(u'0'));
        messages << reply;
    }
    return messages;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The records md4c-show reads: "U <bytes>" or "A <bytes>", a line feed, then the text.
QByteArray md4cInput(const QList<Message> &messages)
{
    QByteArray records;
    for (const Message &message : messages) {
        const QByteArray text = message.text.toUtf8();
        records += (message.role == Message::Role::User ? "U " : "A ") + QByteArray::number(text.size()) + '\n';
        records += text;
    }
    return records;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(minimumRuns, QByteArray(argv[1]).toInt()) : defaultRuns;

    const QStringList replies = Bench::loadReplies(QStringLiteral(TOVANIR_MARKDOWN_REPLIES));
    QTemporaryDir folder;
    if (replies.isEmpty() || !folder.isValid()) {
        std::fprintf(stderr, "No replies in %s, or no temporary folder\n", TOVANIR_MARKDOWN_REPLIES);
        return 1;
    }
    const QList<Message> messages = conversation(replies);
    const QString dataFolder = folder.filePath(u"data/TovanirChat"_s);
    const QString md4cFile = folder.filePath(u"conversation.records"_s);
    if (!QDir().mkpath(dataFolder)
        || !writeFile(dataFolder + u"/conversation.json"_s, JsonWriter::encodeList(messages))
        || !writeFile(md4cFile, md4cInput(messages))) {
        std::fprintf(stderr, "Could not write the conversation\n");
        return 1;
    }

    // The user's own environment, with the data and settings in the temporary folder and no
    // key: showing needs none. Both sides inherit it.
    qputenv("XDG_DATA_HOME", folder.filePath(u"data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", folder.filePath(u"config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", folder.filePath(u"cache"_s).toUtf8());
    qunsetenv("OPENAI_API_KEY");
    qunsetenv("GROQ_API_KEY");

    std::printf("%d messages (%lld bytes of replies' text), %d runs each\n", messageCount,
                static_cast<long long>(md4cInput(messages).size()), runs);
    const Bench::Comparison comparison = Bench::alternate(
        runs, [] { return Bench::processMilliseconds(QStringLiteral(TOVANIR_PATH), {u"show"_s}); },
        [&] { return Bench::processMilliseconds(QStringLiteral(MD4C_SHOW_PATH), {md4cFile}); });
    return Bench::report("show-1000-messages", "md4c", comparison, 0.5) ? 0 : 1;
}

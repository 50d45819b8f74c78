// The chat screen against floors drawn with plain Text, each side in its own process under the
// display it is given (Xvfb with llvmpipe), the runs alternating, medians compared:
//
// - a conversation of 1,000 messages (the Markdown replies of bench/markdown: headings, lists,
//   tables and code; 50 generated images) against the same messages as plain Text delegates of
//   the same ListView: first frame, peak resident memory, and scrolling from the bottom to the
//   top a page at a time with every page drawn and settled. The scroll is timed in the
//   process's CPU time (all its threads: the renderer, the image decoders), which other
//   programs on the machine change far less than wall time, and each side must reach the first
//   message; the pages and pixels it took are printed so that a side that skips is seen;
// - typing 20 characters into the message field with that conversation open against an empty
//   conversation, from each key to its frame;
// - one reply of 300 KB of Markdown shown in a window already drawing, against the same text in
//   one plain Text: peak resident memory and the longest frame;
// - with that reply on screen, one click in the message field and 30 s idle, with the
//   accessibility bridge asked for and not: memory growth and CPU, against fixed limits.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench-screens [--runs N] [--only GROUP]
//   bench-screens --side SIDE           one side in this process (see Sides.h)
//   bench-screens --write conversation|reply     writes the input into $XDG_DATA_HOME

#include "BenchSupport.h"
#include "Inputs.h"
#include "Sides.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QQuickStyle>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using Figures = QHash<QString, QList<double>>;

QProcessEnvironment environmentFor(const QString &dataHome, bool accessibility = false)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    if (accessibility)
        environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    else
        environment.remove(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s);
    return environment;
}

bool runSelf(const QStringList &arguments, const QProcessEnvironment &environment, Figures *figures = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(900000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s did not do its work\n", qPrintable(arguments.join(u' ')));
        return false;
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (figures && parts.size() == 2)
            (*figures)[QString::fromLatin1(parts[0])] << parts[1].toDouble();
    }
    return true;
}

// One run of each side untimed, then `runs` of each, alternating which goes first.
bool alternate(int runs, const QString &project, const QString &peer, const QProcessEnvironment &projectEnvironment,
               const QProcessEnvironment &peerEnvironment, Figures &projectFigures, Figures &peerFigures)
{
    Figures warmUp;
    if (!runSelf({u"--side"_s, project}, projectEnvironment, &warmUp)
        || !runSelf({u"--side"_s, peer}, peerEnvironment, &warmUp))
        return false;
    for (int run = 0; run < runs; ++run) {
        const bool projectFirst = run % 2 == 0;
        const bool done = projectFirst ? runSelf({u"--side"_s, project}, projectEnvironment, &projectFigures)
                && runSelf({u"--side"_s, peer}, peerEnvironment, &peerFigures)
                                       : runSelf({u"--side"_s, peer}, peerEnvironment, &peerFigures)
                && runSelf({u"--side"_s, project}, projectEnvironment, &projectFigures);
        if (!done)
            return false;
    }
    return true;
}

double median(const Figures &figures, const QString &name) { return Bench::median(figures.value(name)); }

// The spread of a figure between runs: (largest - smallest) / median.
double spread(const Figures &figures, const QString &name)
{
    const QList<double> values = figures.value(name);
    if (values.isEmpty())
        return 0;
    return (*std::max_element(values.begin(), values.end()) - *std::min_element(values.begin(), values.end()))
        / median(figures, name);
}

// A goal line (see BenchSupport.h) with its unit; the ratio is the peer's figure over ours.
bool goal(const char *name, const char *peerName, const char *unit, double project, double peer, double least)
{
    const double ratio = std::floor(peer / project * 100) / 100;
    std::printf("%s: project %.1f %s, %s %.1f %s, ratio %.2f (goal >= %g)\n", name, project, unit, peerName, peer,
                unit, ratio, least);
    std::fflush(stdout);
    return ratio >= least;
}

// A limit line: a figure of ours against a fixed bound.
bool limit(const char *name, const char *unit, double project, double most)
{
    std::printf("%s: project %.2f %s (limit <= %g)\n", name, project, unit, most);
    std::fflush(stdout);
    return project <= most;
}

bool conversation(int runs, const QString &dataHome, const QString &emptyHome)
{
    Figures chat;
    Figures plain;
    if (!alternate(runs, u"conversation-chat"_s, u"conversation-plain"_s, environmentFor(dataHome),
                   environmentFor(dataHome), chat, plain))
        return false;
    std::printf("conversation: %d messages, %d generated images; %d runs of each side, medians\n",
                Inputs::messageCount, Inputs::imageCount, runs);
    std::printf("scroll to the top: chat %.0f pages, %.0f px, wall %.0f ms (spread of its CPU time %.0f %%); "
                "plain %.0f pages, %.0f px, wall %.0f ms (spread %.0f %%)\n",
                median(chat, u"scroll-pages"_s), median(chat, u"scroll-pixels"_s), median(chat, u"scroll-wall-ms"_s),
                spread(chat, u"scroll-cpu-ms"_s) * 100, median(plain, u"scroll-pages"_s),
                median(plain, u"scroll-pixels"_s), median(plain, u"scroll-wall-ms"_s),
                spread(plain, u"scroll-cpu-ms"_s) * 100);
    bool met = goal("chat-screen-first-frame", "plain-text", "ms", median(chat, u"first-frame-ms"_s),
                    median(plain, u"first-frame-ms"_s), 0.5);
    met = goal("chat-screen-peak-memory", "plain-text", "MB", median(chat, u"peak-kb"_s) / 1024,
               median(plain, u"peak-kb"_s) / 1024, 0.8)
        && met;
    met = goal("chat-screen-scroll-cpu", "plain-text", "ms", median(chat, u"scroll-cpu-ms"_s),
               median(plain, u"scroll-cpu-ms"_s), 0.5)
        && met;

    Figures full;
    Figures empty;
    if (!alternate(runs, u"typing"_s, u"typing"_s, environmentFor(dataHome), environmentFor(emptyHome), full, empty))
        return false;
    met = goal("typing-key-to-frame", "empty-conversation", "ms", median(full, u"typing-ms"_s),
               median(empty, u"typing-ms"_s), 0.9)
        && met;
    return met;
}

bool reply(int runs, const QString &dataHome)
{
    Figures chat;
    Figures plain;
    if (!alternate(runs, u"reply-chat"_s, u"reply-plain"_s, environmentFor(dataHome), environmentFor(dataHome), chat,
                   plain))
        return false;
    std::printf("reply: %lld characters of Markdown; %d runs of each side, medians; the longest of 60 frames\n",
                qlonglong(Inputs::longReply().size()), runs);
    bool met = goal("long-reply-peak-memory", "plain-text", "MB", median(chat, u"peak-kb"_s) / 1024,
                    median(plain, u"peak-kb"_s) / 1024, 0.5);
    met = goal("long-reply-longest-frame", "plain-text", "ms", median(chat, u"longest-frame-ms"_s),
               median(plain, u"longest-frame-ms"_s), 0.5)
        && met;
    return met;
}

bool idle(int runs, const QString &dataHome)
{
    bool met = true;
    for (const bool accessibility : {false, true}) {
        Figures figures;
        for (int run = 0; run < runs; ++run) {
            if (!runSelf({u"--side"_s, u"idle"_s}, environmentFor(dataHome, accessibility), &figures))
                return false;
        }
        const char *bridge = median(figures, u"accessibility"_s) > 0.5 ? "on" : accessibility ? "asked, no bus"
                                                                                              : "off";
        std::printf("idle after a click in the message field, accessibility bridge %s; %d runs, medians\n", bridge,
                    runs);
        met = limit(accessibility ? "click-idle-memory-growth-accessible" : "click-idle-memory-growth", "MB",
                    median(figures, u"growth-kb"_s) / 1024, 5)
            && met;
        met = limit(accessibility ? "click-idle-cpu-accessible" : "click-idle-cpu", "%",
                    median(figures, u"cpu-percent"_s), 1)
            && met;
    }
    return met;
}

bool write(const QString &what, const QString &dataHome)
{
    return runSelf({u"--write"_s, what}, environmentFor(dataHome));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Chat screen benchmark"_s);
    parser.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Runs of each side (default 5)."_s, u"N"_s, u"5"_s);
    const QCommandLineOption onlyOption(u"only"_s, u"Only one group: conversation, reply or idle."_s, u"GROUP"_s);
    const QCommandLineOption sideOption(u"side"_s, u"Run one side in this process."_s, u"SIDE"_s);
    const QCommandLineOption writeOption(u"write"_s, u"Write an input into $XDG_DATA_HOME."_s, u"INPUT"_s);
    // scripts/bench passes --compare to every benchmark; this one always compares.
    const QCommandLineOption compareOption(u"compare"_s, u"Accepted; the comparison always runs."_s);
    parser.addOptions({runsOption, onlyOption, sideOption, writeOption, compareOption});
    parser.process(application);

    if (parser.value(writeOption) == u"conversation") {
        Inputs::writeLongConversation(QStringLiteral(TOVANIR_MARKDOWN_REPLIES));
        return 0;
    }
    if (parser.value(writeOption) == u"reply") {
        Inputs::writeLongReply();
        return 0;
    }
    if (parser.isSet(sideOption)) {
        QQuickStyle::setStyle(u"Material"_s);
        return Sides::run(parser.value(sideOption));
    }

    const int runs = std::max(1, parser.value(runsOption).toInt());
    const QString only = parser.value(onlyOption);
    QTemporaryDir conversationHome;
    QTemporaryDir emptyHome;
    QTemporaryDir replyHome;
    if (!write(u"conversation"_s, conversationHome.path()) || !write(u"reply"_s, replyHome.path()))
        return 1;
    bool met = true;
    if (only.isEmpty() || only == u"conversation")
        met = conversation(runs, conversationHome.path(), emptyHome.path()) && met;
    if (only.isEmpty() || only == u"reply")
        met = reply(runs, replyHome.path()) && met;
    if (only.isEmpty() || only == u"idle")
        met = idle(runs, replyHome.path()) && met;
    return met ? 0 : 1;
}

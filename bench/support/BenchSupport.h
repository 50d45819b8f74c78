#pragma once

// What every benchmark shares. A comparison runs the program's side and the peer's side once
// each to warm caches, then alternately, so that a drift in the machine's speed (another
// build, a frequency change) falls on both sides alike; medians are compared. Each comparison
// ends in one goal line,
//
//     NAME: project X ms, PEER Y ms, ratio R (goal >= G)
//
// where the ratio is the peer's time over the program's; scripts/bench collects these lines
// and fails when a ratio is under its goal.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

namespace Bench {

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Wall time of one whole process from its start to its exit, its output and errors thrown
// away; nothing when it cannot start or fails.
inline std::optional<double> processMilliseconds(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return timer.nsecsElapsed() / 1e6;
}

struct Comparison
{
    double project = 0;
    double peer = 0;
    bool failed = false;
};

// One untimed run of each side, then `rounds` runs of each, alternating. A side returns its
// time in milliseconds, or nothing when it failed.
inline Comparison alternate(int rounds, const std::function<std::optional<double>()> &project,
                            const std::function<std::optional<double>()> &peer)
{
    if (!project() || !peer())
        return {0, 0, true};
    QList<double> projectTimes;
    QList<double> peerTimes;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<double> a = project();
        const std::optional<double> b = peer();
        if (!a || !b)
            return {0, 0, true};
        projectTimes << *a;
        peerTimes << *b;
    }
    return {median(projectTimes), median(peerTimes), false};
}

// Prints the goal line; true when the goal is met.
inline bool report(const char *name, const char *peerName, const Comparison &comparison, double goal)
{
    if (comparison.failed) {
        std::printf("%s: a run of the project or of %s failed\n", name, peerName);
        return false;
    }
    // Rounded down to the two places printed, so that the line and the verdict agree.
    const double ratio = std::floor(comparison.peer / comparison.project * 100) / 100;
    std::printf("%s: project %.2f ms, %s %.2f ms, ratio %.2f (goal >= %g)\n", name, comparison.project, peerName,
                comparison.peer, ratio, goal);
    std::fflush(stdout);
    return ratio >= goal;
}

// The Markdown replies (*.md) of a folder, in name order: the same input for every benchmark
// that formats replies.
inline QStringList loadReplies(const QString &folderPath)
{
    QStringList replies;
    const QDir folder(folderPath);
    for (const QString &name : folder.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            replies << QString::fromUtf8(file.readAll());
    }
    return replies;
}

} // namespace Bench

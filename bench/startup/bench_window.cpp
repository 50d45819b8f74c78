// How the window starts: `tovanir-chat` on a fresh data folder (its welcome screen) against a
// minimal Qt Quick Controls (Material) window with one Text, both whole processes under the
// display they are given (Xvfb with llvmpipe), alternating, medians of 11:
//
// - first frame: from the process's start to the scene graph's report of its first frame
//   drawn (the "qt.scenegraph.time.renderloop" log, which both sides write the same way);
// - resident memory 3 s after the start, and the shared libraries mapped then.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench-window [--compare] [WINDOW-PROGRAM]
//
// WINDOW-PROGRAM is the build's tovanir-chat unless given (another build's, to compare two).
//
// Each side gets its own empty data, configuration and cache folders. Without a session bus the
// key store answers at once that there is none, as on a desktop without one; the window never
// waits for more than that answer.

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Start
{
    double firstFrame = 0;
    double residentMegabytes = 0;
    int libraries = 0;
};

QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1StringView(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<Start> start(const QString &program)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *folder : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.insert(QLatin1StringView(folder), home.filePath(QLatin1StringView(folder)));
    environment.insert(u"QT_LOGGING_RULES"_s, u"qt.scenegraph.time.renderloop.debug=true"_s);
    if (!environment.contains(u"DBUS_SESSION_BUS_ADDRESS"_s))
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/bus"_s);
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());

    Start figures;
    QElapsedTimer clock;
    QEventLoop loop;
    QByteArray errors;
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, [&] {
        errors += process.readAllStandardError();
        // The render loop's first pass, before the window is exposed, draws nothing and says
        // "render=0, swap=0"; the first frame shown is the first that took any time.
        static const QRegularExpression drawn(u"frame rendered in [0-9]+ms, sync=[0-9]+, render=[0-9]*[1-9][0-9]*|"
                                              u"frame rendered in [0-9]+ms, sync=[0-9]+, render=[0-9]+, swap=[0-9]*[1-9]"_s);
        if (figures.firstFrame == 0 && drawn.match(QString::fromLatin1(errors)).hasMatch())
            figures.firstFrame = clock.nsecsElapsed() / 1e6;
    });
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    clock.start();
    process.start(program);
    loop.exec();
    if (process.state() != QProcess::Running || figures.firstFrame == 0)
        return std::nullopt;
    for (const QByteArray &line : procFile(process.processId(), "status").split('\n')) {
        if (line.startsWith("VmRSS:"))
            figures.residentMegabytes = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    QSet<QByteArray> libraries;
    for (const QByteArray &line : procFile(process.processId(), "maps").split('\n')) {
        const QByteArray path = line.mid(line.indexOf('/'));
        if (line.contains('/') && path.contains(".so"))
            libraries.insert(path);
    }
    figures.libraries = int(libraries.size());
    process.kill();
    process.waitForFinished();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    arguments.removeAll(u"--compare"_s);
    const QString program = arguments.value(0, u"" TOVANIR_CHAT_PATH ""_s);
    constexpr int rounds = 11;
    QList<Start> window;
    QList<Start> minimal;
    for (int round = -1; round < rounds; ++round) {
        const bool windowFirst = round % 2 == 0;
        const std::optional<Start> first = start(windowFirst ? program : u"" MINIMAL_WINDOW_PATH ""_s);
        const std::optional<Start> second = start(windowFirst ? u"" MINIMAL_WINDOW_PATH ""_s : program);
        if (!first || !second) {
            std::printf("window start-up: a side did not draw its first frame within 3 s\n");
            return 1;
        }
        if (round < 0)
            continue;
        window << (windowFirst ? *first : *second);
        minimal << (windowFirst ? *second : *first);
    }
    const auto medianOf = [](const QList<Start> &starts, double Start::*field) {
        QList<double> values;
        for (const Start &start : starts)
            values << start.*field;
        return Bench::median(values);
    };
    const auto librariesOf = [](const QList<Start> &starts) {
        QList<double> values;
        for (const Start &start : starts)
            values << start.libraries;
        return Bench::median(values);
    };
    std::printf("shared libraries mapped after 3 s: window %.0f, minimal window %.0f\n", librariesOf(window),
                librariesOf(minimal));
    const bool frame = Bench::report("window first frame", "minimal window",
                                     {medianOf(window, &Start::firstFrame), medianOf(minimal, &Start::firstFrame)}, 0.8);
    const double ourMemory = medianOf(window, &Start::residentMegabytes);
    const double floorMemory = medianOf(minimal, &Start::residentMegabytes);
    const double ratio = std::floor(floorMemory / ourMemory * 100) / 100;
    std::printf("window resident memory after 3 s: project %.1f MB, minimal window %.1f MB, ratio %.2f (goal >= 0.85)\n",
                ourMemory, floorMemory, ratio);
    return frame && ratio >= 0.85 ? 0 : 1;
}

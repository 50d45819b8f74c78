// How long a `tovanir` command takes to start: `tovanir help` against a Qt Core program that
// does nothing (qtcore-nothing), both as whole processes, from their start to their exit.
//
//   bench-startup [--compare]     (the comparison always runs; --compare is accepted for
//                                  scripts/bench, which passes it to every benchmark)
//
// Why it is fair: both sides are started the same way and do no work of their own beyond
// starting (loading and relocating their libraries, static initialisation, the application
// object); `tovanir help` also prints its usage, which goes to /dev/null. Runs alternate after
// a warm-up (see BenchSupport.h). The goal means a command loads what it needs when it needs it.

#include "BenchSupport.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int rounds = 21;
    const Bench::Comparison comparison = Bench::alternate(
        rounds, [] { return Bench::processMilliseconds(u"" TOVANIR_CLI_PATH ""_s, {u"help"_s}); },
        [] { return Bench::processMilliseconds(u"" QTCORE_NOTHING_PATH ""_s, {}); });
    return Bench::report("tovanir help, whole process", "Qt Core program doing nothing", comparison, 0.5) ? 0 : 1;
}

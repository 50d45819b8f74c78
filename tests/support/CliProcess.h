#pragma once

#include "StandIn.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The `tovanir` command run as a process of its own against the stand-in, as a user runs it.
// Its sources go into the tests that use it, which define TOVANIR_CLI_PATH.
struct CliResult
{
    int exitCode; // -1 when the process crashed or was killed
    QString out;
    QString err;
};

enum class CliKey {
    StandIn,
    None
};

// Starts `tovanir` with the stand-in's addresses, a short poll interval and the stand-in's key
// in the environment. With CliKey::None it has no key at all: no key in the environment and no
// key store either, since other tests may have left a key in the shared test keyring. The
// variables given are set last, over all of these.
void startCli(QProcess &process, const StandIn &standIn, const QStringList &arguments,
              CliKey key = CliKey::StandIn, const QProcessEnvironment &variables = {});
// Runs `tovanir` to its end with the input on standard input.
CliResult runCli(const StandIn &standIn, const QStringList &arguments, CliKey key = CliKey::StandIn,
                 const QByteArray &input = {}, const QProcessEnvironment &variables = {});

#include "CliProcess.h"

#include <QTest>

using namespace Qt::StringLiterals;

void startCli(QProcess &process, const StandIn &standIn, const QStringList &arguments, CliKey key,
              const QProcessEnvironment &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"OPENAI_BASE_URL"_s, standIn.openAIBaseUrl());
    environment.insert(u"GROQ_BASE_URL"_s, standIn.baseUrl());
    environment.insert(u"TOVANIR_TEST_POLL_INTERVAL_MS"_s, u"20"_s);
    if (key == CliKey::StandIn) {
        environment.insert(u"OPENAI_API_KEY"_s, u"sk-standin"_s);
    } else {
        environment.remove(u"OPENAI_API_KEY"_s);
        // Removing the variable is not enough, as a key could still come from the keyring, so the
        // session bus is made unreachable.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
    }
    environment.insert(variables);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TOVANIR_CLI_PATH), arguments);
    QVERIFY(process.waitForStarted());
}

CliResult runCli(const StandIn &standIn, const QStringList &arguments, CliKey key, const QByteArray &input,
                 const QProcessEnvironment &variables)
{
    QProcess process;
    startCli(process, standIn, arguments, key, variables);
    process.write(input);
    // Signals the end of input, without which a command reading standard input would keep waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        qFatal("tovanir %s did not finish", qPrintable(arguments.join(u' ')));
    // exitCode() is only valid after a normal exit.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

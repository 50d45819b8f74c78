/*
 * The entry point: it picks the sub-command from the leading words, runs it to its end and turns
 * the outcome into the exit status. main handles version and help itself, and creates the app only
 * for a command that was found. runCommand then prepares the keys, awaits the command's body and
 * checks that everything was saved. A CommandError from any of these steps comes back through
 * runBlocking and is printed in main.
 */
#include "app/TovanirChatApp.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "core/FreshMemory.h"
#include "core/Task.h"
#include "replies/ReplyEngine.h"

#include <QCoreApplication>
#include <QCoroTask>

using namespace Qt::StringLiterals;

namespace {

// The order here is also the order in the printed help.
QList<Command> allCommands() { return chatCommands() + appsCommands() + settingsCommands() + dictationCommands(); }

void printUsage(Terminal &terminal)
{
    terminal.printError(u"Usage: tovanir COMMAND [ARGUMENTS]\n\nCommands:"_s);
    for (const Command &command : allCommands())
        terminal.printError(u"  "_s + command.usage);
    terminal.printError(u"\nOptions:"_s);
    terminal.printError(u"  --version                       print the version"_s);
    terminal.printError(u"  --help                          print this help, as does the command help"_s);
    terminal.printError(u"\nOPENAI_API_KEY and GROQ_API_KEY, when set, are used for one run and not stored."_s);
    terminal.printError(u"OPENAI_BASE_URL (default https://api.openai.com/v1) and GROQ_BASE_URL (default"_s);
    terminal.printError(u"https://api.groq.com) point it at other services."_s);
}

// The command whose words the arguments start with, longest first.
const Command *findCommand(const QList<Command> &commands, const QStringList &arguments)
{
    const Command *best = nullptr;
    for (const Command &command : commands) {
        // mid() gives a shorter list when there are too few arguments, which then compares
        // unequal. Given commands "apps" and "apps run", the arguments "apps run x" match both and
        // the one with two words wins.
        if (arguments.mid(0, command.words.size()) == command.words
            && (!best || command.words.size() > best->words.size()))
            best = &command;
    }
    return best;
}

// Takes a key from the environment for this run; an unusable one stops the command before
// anything is sent.
void useKeyFromEnvironment(const char *variable, const std::function<void(const QString &)> &use)
{
    const QString key = qEnvironmentVariable(variable);
    // A variable that is set but empty counts as not set.
    if (key.isEmpty())
        return;
    try {
        use(key);
    } catch (const InvalidKeyError &error) {
        // The name of the variable is put in front, so the user can tell which of the two keys was
        // refused.
        throw CommandError(u"%1: %2"_s.arg(QLatin1StringView(variable), error.text()));
    }
}

QCoro::Task<int> runCommand(const Command &command, TovanirChatApp &app, Terminal &terminal, QStringList arguments)
{
    SettingsStore &settings = *app.settings();
    // Reading the key store is awaited first, and the environment's keys are taken after it. They
    // are applied to commands without key use too, so an unusable key in the environment stops
    // those as well.
    if (command.keys == KeyUse::Needed)
        co_await settings.load();
    useKeyFromEnvironment("OPENAI_API_KEY", [&settings](const QString &key) { settings.useAPIKeyForThisRun(key); });
    useKeyFromEnvironment("GROQ_API_KEY", [&settings](const QString &key) { settings.useGroqKeyForThisRun(key); });
    CommandContext context{app, terminal};
    // The command's own words are cut off: "key set" reaches the body as just "set".
    const int status = co_await command.run(context, arguments.mid(command.words.size()));
    // Whatever was shown, what could not be saved is lost when the process ends.
    const QStringList unsaved = app.saveProblems();
    for (const QString &problem : unsaved)
        terminal.printError(u"tovanir: "_s + problem);
    // A save problem overrides the command's status, even a success or the 130 of a stop, so
    // scripts notice the loss.
    co_return unsaved.isEmpty() ? status : int(ExitStatus::failed);
}

} // namespace

int main(int argc, char **argv)
{
    // A command is a short-lived process that reads whole documents into many small objects.
    FreshMemory::growHeapInHugePages(24 * 1024 * 1024);
    // Created before the terminal, whose notifier needs the application's event loop, and before
    // the arguments are read through it.
    QCoreApplication application(argc, argv);
    // The process-level tests poll faster than a person would want to wait.
    if (const int interval = qEnvironmentVariableIntValue("TOVANIR_TEST_POLL_INTERVAL_MS"); interval > 0)
        ReplyEngine::setPollIntervalForTesting(std::chrono::milliseconds(interval));
    QCoreApplication::setApplicationName(u"tovanir"_s);
    Terminal terminal;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // The same version as the package and the window's About row: the project's.
    if (arguments == QStringList{u"--version"_s}) {
        terminal.print(QStringLiteral("tovanir " TOVANIR_VERSION));
        return ExitStatus::done;
    }
    // Kept in a local because the command found below points into it.
    const QList<Command> commands = allCommands();
    const Command *command = findCommand(commands, arguments);
    if (!command) {
        // No arguments, "help" and "--help" print the usage and exit with 0. Anything else
        // unmatched, such as "foo", is named first and exits with 2.
        if (!arguments.isEmpty() && arguments.first() != "help"_L1 && arguments.first() != "--help"_L1)
            terminal.printError(u"tovanir: unknown command \u201c%1\u201d."_s.arg(arguments.join(u' ')));
        printUsage(terminal);
        return arguments.isEmpty() || arguments.first() == "help"_L1 || arguments.first() == "--help"_L1
            ? ExitStatus::done
            : ExitStatus::usage;
    }
    try {
        // Constructed inside the try, so that an error thrown while the app is being set up is
        // reported like one from the command. The terminal was created earlier and outlives it.
        TovanirChatApp app;
        return runBlocking(runCommand(*command, app, terminal, arguments));
    } catch (const CommandError &error) {
        terminal.printError(u"tovanir: "_s + error.text());
    } catch (const DataDirectoryInUse &error) {
        terminal.printError(u"tovanir: "_s + error.text());
    }
    // Reached only after one of the handlers above has printed its message.
    return ExitStatus::failed;
}

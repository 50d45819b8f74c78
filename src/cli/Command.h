#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class Terminal;
class TovanirChatApp;

// A user error of the command line: bad arguments, a missing file, no key. Thrown anywhere in
// a command and printed in one place, by main.
class CommandError : public std::runtime_error
{
public:
    explicit CommandError(const QString &text) : std::runtime_error(text.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// What a command runs with.
struct CommandContext
{
    TovanirChatApp &app;
    Terminal &terminal;
};

// Whether a command reads the user's API keys from the key store before it runs. A command
// needs them when it calls a service, manages the keys, or stops or waits for replies under way
// on the service (the stores resume those as the documents load, and poll or cancel them with
// the key). The others start without asking the key store; keys from the environment are
// still taken for them.
enum class KeyUse {
    None,
    Needed
};

// One sub-command of `tovanir`: its words ("apps run"), a one-line usage, its body, which gets
// the arguments after the words and returns the exit status, and whether it uses the keys.
struct Command
{
    QStringList words;
    QString usage;
    std::function<QCoro::Task<int>(CommandContext &, QStringList)> run;
    KeyUse keys;
};

// Loads the documents as the app does at launch, and tells the user on standard error of any
// that could not be read.
void startUp(CommandContext &context);
// Refuses a command that would change data while the data folder cannot be written.
void requireWritableDataFolder(const CommandContext &context);

// Exit statuses shared by the commands.
namespace ExitStatus {
constexpr int done = 0;
constexpr int failed = 1;
constexpr int usage = 2;
constexpr int stopped = 130;
} // namespace ExitStatus

// Splits "--name VALUE" options (repeatable) from plain arguments; unknown options are errors.
struct ParsedArguments
{
    QMultiHash<QString, QString> options;
    QStringList flags;
    QStringList positional;

    QStringList values(const QString &name) const;
};
ParsedArguments parseArguments(const QStringList &arguments, const QStringList &valueOptions,
                               const QStringList &flagOptions = {});

QList<Command> chatCommands();
QList<Command> settingsCommands();
QList<Command> dictationCommands();
QList<Command> appsCommands();

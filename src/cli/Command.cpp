/*
 * Helpers shared by the sub-commands: loading documents with their problems reported, refusing
 * work when the data folder is not writable, and splitting arguments into options, flags and
 * positional words.
 */
#include "cli/Command.h"

#include "app/TovanirChatApp.h"
#include "cli/Terminal.h"
#include "markdown/TerminalMarkdown.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

void startUp(CommandContext &context)
{
    context.app.startUp();
    for (const QString &problem : context.app.documentProblems())
        context.terminal.printError(u"tovanir: "_s + terminalSafeText(problem));
}

void requireWritableDataFolder(const CommandContext &context)
{
    if (const QString problem = context.app.dataFolderProblem(); !problem.isEmpty())
        throw CommandError(problem);
}

QStringList ParsedArguments::values(const QString &name) const
{
    QStringList list = options.values(name);
    // Reversed so that a repeated option reads in the order typed: "--file a --file b" gives a, b.
    std::reverse(list.begin(), list.end()); // QMultiHash hands out the newest value first
    return list;
}

ParsedArguments parseArguments(const QStringList &arguments, const QStringList &valueOptions,
                               const QStringList &flagOptions)
{
    ParsedArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A bare "--" is dropped and everything after it is positional, even words that start with
        // "--".
        if (argument == QLatin1StringView("--")) {
            parsed.positional += arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(QLatin1StringView("--"))) {
            parsed.positional << argument;
        } else if (flagOptions.contains(argument)) {
            parsed.flags << argument;
        } else if (valueOptions.contains(argument)) {
            if (i + 1 >= arguments.size())
                throw CommandError(QCoreApplication::translate("Command", "%1 needs a value.").arg(argument));
            // The next argument is taken as the value whatever it looks like, even "--", and the
            // increment keeps the loop from reading it again.
            parsed.options.insert(argument, arguments[++i]);
        } else {
            throw CommandError(QCoreApplication::translate("Command", "Unknown option %1.").arg(argument));
        }
    }
    return parsed;
}

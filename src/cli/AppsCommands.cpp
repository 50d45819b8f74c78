/*
 * Carries out the "tovanir apps" subcommands on the app's mini app store and run store. The table
 * at the end ties the command words to a handler, which checks its arguments, loads the stored
 * state through startApps and finds the mini app by name or id. Commands that change something
 * first require a writable data folder. run and retry then hand over to followRun, which waits for
 * the result and prints it. Misuse and failed lookups leave the handlers as a CommandError with a
 * text for the user.
 */
#include "app/TovanirChatApp.h"
#include "cli/Command.h"
#include "cli/ReplyFollower.h"
#include "cli/Terminal.h"
#include "core/UuidText.h"
#include "markdown/TerminalMarkdown.h"
#include "media/FileImport.h"
#include "miniapps/RawJSON.h"
#include "miniapps/Template.h"

#include <QCoreApplication>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Looks the text up in the "AppsCommands" translation context; without a translation the English
// comes back unchanged.
QString text(const char *english) { return QCoreApplication::translate("AppsCommands", english); }

// Takes two whole phrases, so a translation can word each freely. With "1 image" and "%1 images",
// 1 gives "1 image", 3 gives "3 images" and 0 gives "0 images".
QString counted(qsizetype count, const char *one, const char *many)
{
    return count == 1 ? text(one) : text(many).arg(count);
}

// The summary line of the mini app list: "2 questions · 1 image".
QString summaryLine(const MiniApp &app)
{
    // The question count is shown even when it is 0, while images and files appear only when there
    // are some: a prompt without questions and two file fields give "0 questions · 2 files".
    QStringList parts{counted(questions(app.prompt).size(), "1 question", "%1 questions")};
    if (const qsizetype images = app.imageFieldCount())
        parts.append(counted(images, "1 image", "%1 images"));
    if (const qsizetype files = app.fileFieldCount())
        parts.append(counted(files, "1 file", "%1 files"));
    return parts.join(u" \u00b7 "_s);
}

// Loads the conversation and the runs as the app does at launch; runs found under way resume.
TovanirChatApp &startApps(CommandContext &context)
{
    startUp(context);
    return context.app;
}

void requireKey(const CommandContext &context)
{
    if (context.app.settings()->apiKey().isEmpty())
        throw CommandError(text("No OpenAI API key is set. Run \u201ctovanir key set\u201d, or set OPENAI_API_KEY."));
}

// A mini app named by its exact name, or else by the start of its id.
MiniApp findApp(const MiniAppStore &store, const QString &reference)
{
    // Names are compared over the whole list before any id is tried, so an app named "3f" wins
    // over another whose id starts with 3f. Names must match in case, ids need not.
    QList<MiniApp> matches;
    for (const MiniApp &app : store.apps()) {
        if (app.name == reference)
            matches.append(app);
    }
    // Every id starts with the empty string, so an empty reference must not reach the id search,
    // where it would match all the apps.
    if (matches.isEmpty() && !reference.isEmpty()) {
        for (const MiniApp &app : store.apps()) {
            if (uuidText(app.id).startsWith(reference, Qt::CaseInsensitive))
                matches.append(app);
        }
    }
    if (matches.isEmpty())
        throw CommandError(text("There is no mini app \u201c%1\u201d. \u201ctovanir apps\u201d lists them.").arg(reference));
    // Two apps may share a name, or a short id prefix may fit several; the error lists their ids
    // so that the user can give a longer start.
    if (matches.size() > 1) {
        QStringList ids;
        for (const MiniApp &app : std::as_const(matches))
            ids.append(uuidText(app.id));
        throw CommandError(text("\u201c%1\u201d names more than one mini app; use the start of its id: %2.")
                               .arg(reference, ids.join(u", "_s)));
    }
    return matches.first();
}

MiniApp appArgument(CommandContext &context, const ParsedArguments &parsed, const char *usage)
{
    // The count is checked before startApps, so a wrong call neither loads the conversation nor
    // resumes a run. The usage text is passed in as it is; just the words around it are
    // translated.
    if (parsed.positional.size() != 1)
        throw CommandError(text("Usage: tovanir %1").arg(QLatin1StringView(usage)));
    return findApp(*startApps(context).miniApps(), parsed.positional.first());
}

// Reads the file whole as UTF-8; bytes that are not valid UTF-8 turn into replacement characters
// instead of raising an error.
QString readPromptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CommandError(text("Can't open the prompt file %1.").arg(path));
    return QString::fromUtf8(file.readAll());
}

// The fields as given on the command line, in their order. A field that keeps its kind and
// title keeps its id, so files picked for it stay with it.
QList<MiniAppInput> fieldsFromArguments(const QStringList &arguments, const QList<MiniAppInput> &existing)
{
    QList<MiniAppInput> fields;
    QList<MiniAppInput> unused = existing;
    // Walks the raw arguments because the order across both options counts: "--file-field CV
    // --image-field Photo" gives CV first, then Photo. The loop stops one short of the end, so an
    // option read here has a value after it.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const bool image = arguments[i] == "--image-field"_L1;
        if (!image && arguments[i] != "--file-field"_L1)
            continue;
        const MiniAppInput::Kind kind = image ? MiniAppInput::Kind::Image : MiniAppInput::Kind::File;
        // Steps over the value as well, so a title is not looked at as an option in the next
        // round.
        const QString title = arguments[++i];
        // Matches come from unused, so an old field is given out once. With one old image field
        // "Photo" and two now asked for, the first keeps the old id and the second gets a new one.
        const auto same = std::find_if(unused.begin(), unused.end(), [&](const MiniAppInput &input) {
            return input.kind == kind && input.title == title;
        });
        if (same != unused.end()) {
            // Copied before the erase, which invalidates the iterator.
            fields.append(*same);
            unused.erase(same);
        } else {
            fields.append({QUuid::createUuid(), kind, title});
        }
    }
    return fields;
}

const QStringList appOptions{u"--name"_s, u"--prompt-file"_s, u"--image-field"_s, u"--file-field"_s};

QCoro::Task<int> listApps(CommandContext &context, QStringList arguments)
{
    if (!arguments.isEmpty())
        throw CommandError(text("Usage: tovanir apps"));
    TovanirChatApp &app = startApps(context);
    // Sorts a copy, leaving the store's own order as it is; apps with the same creation time keep
    // their stored order.
    QList<MiniApp> apps = app.miniApps()->apps();
    std::stable_sort(apps.begin(), apps.end(), [](const MiniApp &a, const MiniApp &b) { return a.createdAt > b.createdAt; });
    // An empty list is not a failure: the hint is printed and the status is still done.
    if (apps.isEmpty())
        context.terminal.printError(text("No mini apps yet. Add one with \u201ctovanir apps add\u201d."));
    for (const MiniApp &miniApp : std::as_const(apps)) {
        // Eight characters of the id are shown, and findApp accepts them as a reference when a
        // name is shared or awkward to type.
        QString line = uuidText(miniApp.id).left(8) + u"  "_s + terminalSafeText(miniApp.name)
            + u"  "_s + summaryLine(miniApp);
        if (app.runs()->isRunning(miniApp.id))
            line += u"  "_s + text("(running)");
        context.terminal.print(line);
    }
    co_return ExitStatus::done;
}

QCoro::Task<int> showApp(CommandContext &context, QStringList arguments)
{
    const MiniApp app = appArgument(context, parseArguments(arguments, {}), "apps show NAME");
    const Run run = context.app.runs()->run(app.id);
    Terminal &out = context.terminal;
    out.print(terminalSafeText(app.name) + u" ("_s + uuidText(app.id) + u')');
    out.print(QString());
    out.print(text("Prompt:"));
    out.print(terminalSafeText(app.prompt));
    out.print(QString());
    const QStringList asked = questions(app.prompt);
    out.print(asked.isEmpty() ? text("No questions yet: it will be sent as it is.") : text("Questions:"));
    // A question without an answer yet still gets its line, with nothing after the colon, because
    // value returns an empty string for a missing key.
    for (const QString &question : asked)
        out.print(u"  "_s + terminalSafeText(question) + u": "_s + terminalSafeText(run.answers.value(question)));
    for (const MiniAppInput &input : app.inputs) {
        out.print(text(input.kind == MiniAppInput::Kind::Image ? "Image field: %1" : "File field: %1").arg(terminalSafeText(input.title)));
        for (const PickedFile &file : run.files.value(input.id))
            out.print(u"  "_s + terminalSafeText(file.name) + u" ("_s + file.mimeType + u')');
    }
    // Without a result the command ends here, so result can be dereferenced below.
    if (!run.result) {
        out.print(QString());
        out.print(text("Not run yet."));
        co_return ExitStatus::done;
    }
    out.print(QString());
    out.print(text("Last result:"));
    // The false says that this command stopped nothing. The status printReply returns is dropped,
    // so showing a failed result still ends as done.
    printReply(out, *run.result, false);
    co_return ExitStatus::done;
}

QCoro::Task<int> addApp(CommandContext &context, QStringList arguments)
{
    const ParsedArguments parsed = parseArguments(arguments, appOptions);
    // The prompt file must be given exactly once, and positional words are refused, since a name
    // goes in by option.
    if (!parsed.positional.isEmpty() || parsed.values(u"--prompt-file"_s).size() != 1)
        throw CommandError(text("Usage: tovanir apps add --name NAME --prompt-file FILE [--image-field TITLE]... [--file-field TITLE]..."));
    // The prompt is read and checked before the stores are loaded, so a missing or blank file
    // leaves everything as it was.
    const QString prompt = readPromptFile(parsed.values(u"--prompt-file"_s).first());
    if (prompt.trimmed().isEmpty())
        throw CommandError(text("The prompt is empty."));
    const QString name = parsed.values(u"--name"_s).value(0);
    requireWritableDataFolder(context);
    const MiniApp app = startApps(context).miniApps()->add(name, prompt, fieldsFromArguments(arguments, {}));
    // The printed id is what a script can keep to name the new app in later commands.
    context.terminal.print(uuidText(app.id));
    co_return ExitStatus::done;
}

// Starts from the stored app and puts in only what the options name, so an edit without options
// writes the same name, prompt and fields back.
QCoro::Task<int> editApp(CommandContext &context, QStringList arguments)
{
    const ParsedArguments parsed = parseArguments(arguments, appOptions);
    requireWritableDataFolder(context);
    const MiniApp app = appArgument(context, parsed, "apps edit NAME [--name NAME] [--prompt-file FILE] [--image-field TITLE]... [--file-field TITLE]...");
    const QString prompt = parsed.options.contains(u"--prompt-file"_s) ? readPromptFile(parsed.values(u"--prompt-file"_s).last()) : app.prompt;
    if (prompt.trimmed().isEmpty())
        throw CommandError(text("The prompt is empty."));
    // One field option replaces the whole list. For an app with the image field "Photo" and the
    // file field "CV", giving just "--image-field Photo" keeps Photo with its id and drops CV.
    const bool newFields = parsed.options.contains(u"--image-field"_s) || parsed.options.contains(u"--file-field"_s);
    context.app.miniApps()->update(app.id, parsed.values(u"--name"_s).value(0, app.name), prompt,
                                   newFields ? fieldsFromArguments(arguments, app.inputs) : app.inputs);
    co_return ExitStatus::done;
}

QCoro::Task<int> deleteApp(CommandContext &context, QStringList arguments)
{
    requireWritableDataFolder(context);
    const MiniApp app = appArgument(context, parseArguments(arguments, {}), "apps delete NAME");
    // The run goes first, so a reply still in flight finds nothing to write to.
    context.app.runs()->removeRun(app.id);
    context.app.miniApps()->remove(app.id);
    // The command ends once the run store is idle, so work begun by the removal is not cut off by
    // the process exiting.
    co_await context.app.runs()->waitUntilIdle();
    co_return ExitStatus::done;
}

// Waits for the run's result under way, then prints it.
QCoro::Task<int> followRun(CommandContext &context, MiniApp app)
{
    RunStore &runs = *context.app.runs();
    const std::optional<Message> pending = runs.run(app.id).result;
    // Ends as done, not as failed, when there is nothing to wait for.
    if (!pending || !pending->isPendingReply()) {
        context.terminal.printError(text("No run is under way."));
        co_return ExitStatus::done;
    }
    // The lambdas hold ids rather than the copied message, so each call reads the current state
    // from the store. Reading goes by the result's id, stopping by the app's.
    const QUuid resultId = pending->id;
    const QUuid appId = app.id;
    const bool stopped = co_await followReply(
        context.terminal, [&runs, resultId] { return runs.message(resultId); }, [&runs, appId] { runs.stop(appId); },
        [&runs] { return runs.waitUntilIdle(); });
    // The copy in pending is from before the wait, so the result is looked up again; if it is gone
    // by now, the command fails.
    const std::optional<Message> result = runs.message(resultId);
    co_return result ? printReply(context.terminal, *result, stopped) : int(ExitStatus::failed);
}

// "QUESTION=ANSWER" or "FIELD=PATH", split at the first "=".
std::pair<QString, QString> assignment(const QString &argument, const char *option)
{
    // The value may hold "=" itself: "Sum=1+1=2" gives "Sum" and "1+1=2". "Sum=" gives an empty
    // value, which is allowed, while an argument without "=" is refused.
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0)
        throw CommandError(text("%1 takes NAME=VALUE, not \u201c%2\u201d.").arg(QLatin1StringView(option), argument));
    return {argument.left(equals), argument.mid(equals + 1)};
}

MiniAppInput fieldNamed(const MiniApp &app, const QString &title)
{
    QList<MiniAppInput> matches;
    for (const MiniAppInput &input : app.inputs) {
        if (input.title.trimmed() == title.trimmed())
            matches.append(input);
    }
    // Titles are compared without outer spaces, and two fields may carry the same one. The command
    // then refuses, because nothing tells which of them the file is meant for.
    if (matches.size() != 1)
        throw CommandError((matches.isEmpty() ? text("The mini app has no field \u201c%1\u201d.")
                                              : text("The mini app has more than one field \u201c%1\u201d."))
                               .arg(title));
    return matches.first();
}

// Imports the file as the run screen imports a document: off the main thread, counted as
// being read meanwhile, with the screen's error texts.
QCoro::Task<> importFile(RunStore &runs, QUuid appId, QUuid fieldId, QString path)
{
    // Marks one file as being read; the normal path and both handlers end that mark, or the field
    // would go on counting as busy.
    runs.beginReading(fieldId, 1);
    try {
        auto read = [path] { return readFile(path); };
        const PickedFile file = co_await runInBackground(std::move(read));
        runs.endReading(fieldId);
        runs.addFile(file, appId, fieldId);
    } catch (const FileReadingError &error) {
        runs.endReading(fieldId);
        throw CommandError(u"%1: %2"_s.arg(path, error.text()));
    } catch (...) {
        runs.endReading(fieldId);
        // Other exceptions are reported as an unreadable file, so the user still learns which path
        // failed.
        throw CommandError(u"%1: %2"_s.arg(path, FileReadingError(FileReadingError::Kind::Unreadable).text()));
    }
}

QCoro::Task<int> runApp(CommandContext &context, QStringList arguments)
{
    const ParsedArguments parsed = parseArguments(arguments, {u"--answer"_s, u"--file"_s});
    requireWritableDataFolder(context);
    const MiniApp app = appArgument(context, parsed, "apps run NAME [--answer \"QUESTION=ANSWER\"]... [--file \"FIELD=PATH\"]...");
    requireKey(context);
    RunStore &runs = *context.app.runs();
    const QStringList answers = parsed.values(u"--answer"_s);
    const QStringList files = parsed.values(u"--file"_s);
    // A run already under way, perhaps one resumed by loading, is joined and followed. New answers
    // or files could not reach it any more, so giving them is an error instead of being ignored.
    if (runs.isRunning(app.id)) {
        if (!answers.isEmpty() || !files.isEmpty())
            throw CommandError(text("This mini app is still running. Wait for it with \u201ctovanir apps run NAME\u201d or stop it."));
        co_return co_await followRun(context, app);
    }
    const QStringList asked = questions(app.prompt);
    for (const QString &argument : answers) {
        const auto [question, answer] = assignment(argument, "--answer");
        // The question must match one from the prompt exactly, so a misspelt name is reported
        // rather than stored as an answer that nothing asks for.
        if (!asked.contains(question))
            throw CommandError(text("The mini app asks no question \u201c%1\u201d.").arg(question));
        runs.setAnswer(app.id, question, answer);
    }
    for (const QString &argument : files) {
        const auto [title, path] = assignment(argument, "--file");
        // Files are read one after another, so those for one field are added in the order of the
        // command line.
        co_await importFile(runs, app.id, fieldNamed(app, title).id, path);
    }
    // Given the app, run starts it; given an id, as elsewhere here, it returns the stored run.
    runs.run(app);
    co_return co_await followRun(context, app);
}

QCoro::Task<int> stopApp(CommandContext &context, QStringList arguments)
{
    requireWritableDataFolder(context);
    const MiniApp app = appArgument(context, parseArguments(arguments, {}), "apps stop NAME");
    RunStore &runs = *context.app.runs();
    // Checked after loading, because loading is what picks up a run left by an earlier process.
    if (!runs.isRunning(app.id))
        throw CommandError(text("This mini app is not running."));
    runs.stop(app.id);
    co_await runs.waitUntilIdle();
    co_return ExitStatus::done;
}

QCoro::Task<int> retryApp(CommandContext &context, QStringList arguments)
{
    requireWritableDataFolder(context);
    const MiniApp app = appArgument(context, parseArguments(arguments, {}), "apps retry NAME");
    requireKey(context);
    RunStore &runs = *context.app.runs();
    const std::optional<Message> result = runs.run(app.id).result;
    // Refuses a result that is pending, done or cancelled as well as a missing one; a cancelled
    // run is begun again with "apps run".
    if (!result || result->status != Message::Status::Failed)
        throw CommandError(text("The last run did not fail, so there is nothing to retry."));
    runs.retry(app);
    co_return co_await followRun(context, app);
}

QCoro::Task<int> startOverApp(CommandContext &context, QStringList arguments)
{
    requireWritableDataFolder(context);
    const MiniApp app = appArgument(context, parseArguments(arguments, {}), "apps start-over NAME");
    context.app.runs()->startOver(app.id);
    // Loading may have resumed a run, so the command waits for the run store to go idle before it
    // ends.
    co_await context.app.runs()->waitUntilIdle();
    co_return ExitStatus::done;
}

QCoro::Task<int> rawApp(CommandContext &context, QStringList arguments)
{
    const ParsedArguments parsed = parseArguments(arguments, {}, {u"--full"_s});
    const QString usage = text("Usage: tovanir apps raw NAME request|response [--full]");
    // Takes a name and a part, so appArgument, which wants exactly one word, does not fit; both
    // words are checked before anything is loaded.
    if (parsed.positional.size() != 2)
        throw CommandError(usage);
    const QString part = parsed.positional.at(1);
    if (part != "request"_L1 && part != "response"_L1)
        throw CommandError(usage);
    const MiniApp app = findApp(*startApps(context).miniApps(), parsed.positional.first());
    const std::optional<Message> result = context.app.runs()->run(app.id).result;
    // Without a result there is no document; otherwise the chosen part may still be unset, as for
    // a response that has not come in.
    const std::optional<StoredFile> document = !result ? std::nullopt
        : part == "request"_L1                         ? result->rawRequest
                                                       : result->rawResponse;
    if (!document)
        throw CommandError(part == "request"_L1 ? text("Not available yet.") : text("Waiting for the response…"));
    const bool shorten = !parsed.flags.contains(u"--full"_s);
    // Reading and formatting run on a worker, so the lambda owns a copy of the document. A
    // BlobError becomes a null string there and is turned into a CommandError after the wait.
    auto format = [document = *document, shorten] {
        try {
            return formatRawJSON(document.data(), shorten);
        } catch (const BlobError &) {
            return QString();
        }
    };
    const QString formatted = co_await runInBackground(std::move(format));
    // Tests for null rather than empty, since null is the mark for a failed read.
    if (formatted.isNull())
        throw CommandError(text("Couldn't read it."));
    context.terminal.print(formatted);
    co_return ExitStatus::done;
}

} // namespace

// An entry holds the command words, the usage text, the handler and whether a key is needed. The
// handlers share one signature, so a new subcommand needs a coroutine of that form and an entry
// here.
QList<Command> appsCommands()
{
    return {
        {{u"apps"_s}, u"apps                            list the mini apps, newest first"_s, listApps, KeyUse::None},
        {{u"apps"_s, u"show"_s}, u"apps show NAME                  print a mini app and its last result"_s, showApp, KeyUse::None},
        {{u"apps"_s, u"add"_s}, u"apps add --name NAME --prompt-file FILE [--image-field TITLE]... [--file-field TITLE]..."_s, addApp, KeyUse::None},
        {{u"apps"_s, u"edit"_s}, u"apps edit NAME [--name NAME] [--prompt-file FILE] [--image-field TITLE]... [--file-field TITLE]..."_s, editApp, KeyUse::None},
        {{u"apps"_s, u"delete"_s}, u"apps delete NAME                delete a mini app and its last result"_s, deleteApp, KeyUse::Needed},
        {{u"apps"_s, u"run"_s}, u"apps run NAME [--answer Q=A]... [--file FIELD=PATH]...  run it and wait for the result"_s, runApp, KeyUse::Needed},
        {{u"apps"_s, u"stop"_s}, u"apps stop NAME                  stop a running mini app"_s, stopApp, KeyUse::Needed},
        {{u"apps"_s, u"retry"_s}, u"apps retry NAME                 try a failed run again"_s, retryApp, KeyUse::Needed},
        {{u"apps"_s, u"start-over"_s}, u"apps start-over NAME            clear the answers, the files and the result"_s, startOverApp, KeyUse::Needed},
        {{u"apps"_s, u"raw"_s}, u"apps raw NAME request|response [--full]  print the raw JSON of the last run"_s, rawApp, KeyUse::Needed},
    };
}

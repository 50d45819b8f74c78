/*
 * Commands that store or remove the API keys and list or choose the models. They work through the
 * app's SettingsStore, and wrong arguments are thrown as CommandError for main to print. Setting a
 * key goes through two shared steps: readKey takes it from standard input, then checked waits for
 * the save and translates its errors.
 */
#include "app/TovanirChatApp.h"
#include "cli/Command.h"
#include "cli/Terminal.h"
#include "openai/APIError.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

QString text(const char *english) { return QCoreApplication::translate("SettingsCommands", english); }

// Surrounding white space is trimmed, so a key piped in with stray spaces still works. A blank
// line and an input that ends at once both give an empty key, which is refused.
QString readKey(CommandContext &context, const QString &prompt)
{
    const QString key = context.terminal.readSecret(prompt).trimmed();
    if (key.isEmpty())
        throw CommandError(text("No key was given. Type or paste it when asked, or pipe it in."));
    return key;
}

// The end of a key's save: a failed check becomes the command's error, and a key that only
// lives for this run is said to be so.
QCoro::Task<int> checked(CommandContext &context, QCoro::Task<> save)
{
    try {
        // A failure inside the save is rethrown by this co_await, which is why the running task is
        // passed in and awaited within the try. Exceptions other than the two caught here go on to
        // the caller.
        co_await std::move(save);
    } catch (const APIError &error) {
        throw CommandError(SettingsStore::keyCheckFailureText(error));
    } catch (const InvalidKeyError &error) {
        throw CommandError(error.text());
    }
    // The save has succeeded by now, so this is only a note on standard error and the status stays
    // 0.
    if (!context.app.settings()->keysRemembered())
        context.terminal.printError(context.app.settings()->keysNotRememberedText());
    co_return ExitStatus::done;
}

QCoro::Task<int> key(CommandContext &context, QStringList arguments)
{
    SettingsStore &settings = *context.app.settings();
    // The whole list is compared, so "key remove now" matches neither form and ends in the usage
    // error.
    if (arguments == QStringList{u"remove"_s}) {
        co_await settings.removeAPIKey();
        co_return ExitStatus::done;
    }
    if (arguments != QStringList{u"set"_s})
        throw CommandError(text("Use \u201ctovanir key set\u201d (the key is read from standard input) or \u201ctovanir key remove\u201d."));
    // The key is asked for instead of being taken as an argument, and an empty one throws before
    // any save begins.
    const QString key = readKey(context, text("OpenAI API key: "));
    co_return co_await checked(context, settings.saveAPIKey(key));
}

QCoro::Task<int> groqKey(CommandContext &context, QStringList arguments)
{
    SettingsStore &settings = *context.app.settings();
    if (arguments == QStringList{u"remove"_s}) {
        co_await settings.removeGroqKey();
        co_return ExitStatus::done;
    }
    if (arguments != QStringList{u"set"_s})
        throw CommandError(text("Use \u201ctovanir groq-key set\u201d (the key is read from standard input) or \u201ctovanir groq-key remove\u201d."));
    const QString key = readKey(context, text("Groq API key: "));
    // Catches the likely mix-up of the two keys before the save is started. A key starting with
    // gsk_ does not match, since the test looks only at the very beginning.
    if (key.startsWith(u"sk-"_s))
        throw CommandError(text("That looks like an OpenAI API key. Groq uses its own, which start with gsk_."));
    co_return co_await checked(context, settings.saveGroqKey(key));
}

// Marks the current option with "* " and indents the others by two spaces to keep them aligned. If
// the current value is not in the list, no line is marked.
void printOptions(Terminal &terminal, const QString &title, const QStringList &options, const QString &current)
{
    terminal.print(title);
    for (const QString &option : options)
        terminal.print((option == current ? u"* "_s : u"  "_s) + option);
}

QCoro::Task<int> models(CommandContext &context, QStringList arguments)
{
    if (!arguments.isEmpty())
        throw CommandError(text("models takes no arguments."));
    SettingsStore &settings = *context.app.settings();
    // Awaited before the lists are read, so that both show the refreshed models.
    co_await settings.refreshModelsIfNeeded();
    printOptions(context.terminal, text("Text models:"), settings.textModels(), settings.textModel());
    printOptions(context.terminal, text("Image models:"), settings.imageModels(), settings.imageModel());
    co_return ExitStatus::done;
}

// The ID is trimmed and must not be blank, but it is not compared with the known models here, so
// an ID that "models" does not list is passed on as well.
QCoro::Task<int> model(CommandContext &context, QStringList arguments)
{
    // The size is tested first because the later conditions index into the list.
    if (arguments.size() != 2 || !(arguments[0] == "text"_L1 || arguments[0] == "image"_L1) || arguments[1].trimmed().isEmpty())
        throw CommandError(text("Use \u201ctovanir model text ID\u201d or \u201ctovanir model image ID\u201d."));
    const QString id = arguments[1].trimmed();
    if (arguments[0] == "text"_L1)
        context.app.settings()->setTextModel(id);
    else
        context.app.settings()->setImageModel(id);
    co_return ExitStatus::done;
}

} // namespace

// The bodies are plain coroutine functions held in std::function. Only "model" runs without the
// key store, as it just writes a setting; "models" may have to ask the service for its list.
QList<Command> settingsCommands()
{
    return {
        {{u"key"_s}, u"key set|remove                  store (from standard input) or remove the OpenAI key"_s, key, KeyUse::Needed},
        {{u"groq-key"_s}, u"groq-key set|remove             store or remove the Groq key for dictation"_s, groqKey, KeyUse::Needed},
        {{u"models"_s}, u"models                          list the text and image models (* = current)"_s, models, KeyUse::Needed},
        {{u"model"_s}, u"model text|image ID             choose the text or image model"_s, model, KeyUse::None},
    };
}

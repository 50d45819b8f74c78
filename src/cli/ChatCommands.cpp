/*
 * Carries out the commands for the one conversation: sending, showing, starting anew, retrying and
 * resuming. The handlers check their arguments, load the chat through startChat, act on ChatStore
 * and report misuse as a CommandError. send, retry and resume finish in followChatReply, which
 * waits for the pending message and prints it. Where ChatStore would quietly ignore a call, the
 * handler tests the same condition first, so that the user gets a reason.
 */
#include "app/TovanirChatApp.h"
#include "cli/Command.h"
#include "cli/ReplyFollower.h"
#include "cli/Terminal.h"
#include "core/JsonWriter.h"
#include "markdown/TerminalMarkdown.h"
#include "media/ImageProcessing.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

QString text(const char *english) { return QCoreApplication::translate("ChatCommands", english); }

// send, retry and resume call this before startChat, so a missing key ends the command without
// touching the conversation; the settings must hold their key by then.
void requireKey(const CommandContext &context)
{
    if (context.app.settings()->apiKey().isEmpty())
        throw CommandError(text("No OpenAI API key is set. Run \u201ctovanir key set\u201d, or set OPENAI_API_KEY."));
}

// Loads the conversation as the app does at launch; a reply found under way resumes.
ChatStore &startChat(CommandContext &context)
{
    startUp(context);
    return *context.app.chat();
}

// Prepares and stores each photo as the composer does, off the main thread.
QCoro::Task<QList<StoredFile>> storePhotos(QStringList paths)
{
    QList<StoredFile> photos;
    for (const QString &path : paths) {
        // A device would be read forever and a pipe would hold the open; photos are files.
        QFile file(path);
        // isFile is tested first, and the || then skips the open, so a pipe is refused without
        // being opened.
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            throw CommandError(text("Can't open the photo %1.").arg(path));
        const QByteArray bytes = file.readAll();
        try {
            auto store = [bytes] { return storeImage(bytes); };
            photos << co_await runInBackground(std::move(store));
        } catch (const ImageError &) {
            // The photos stored so far belong to no message yet, so newChat would never find them.
            // If the third of three fails here, the first two are deleted.
            StoredFile::deleteFiles(photos);
            throw CommandError(text("Couldn't read the photo %1.").arg(path));
        } catch (const BlobError &) {
            StoredFile::deleteFiles(photos);
            throw CommandError(text("Couldn't save the photo %1.").arg(path));
        }
    }
    co_return photos;
}

// Waits for the pending reply of the chat, then prints it.
QCoro::Task<int> followChatReply(CommandContext &context)
{
    ChatStore &chat = *context.app.chat();
    const std::optional<Message> pending = chat.pendingReply();
    // Also reached when loading has just failed a reply that had no responseId to resume by.
    if (!pending) {
        context.terminal.printError(text("No reply is under way."));
        co_return ExitStatus::done;
    }
    const QUuid id = pending->id;
    const bool stopped = co_await followReply(
        context.terminal, [&chat, id] { return chat.message(id); }, [&chat] { chat.stop(); },
        [&chat] { return chat.waitUntilIdle(); });
    // Looked up again by id, since pending is a copy from before the wait; a message that is gone
    // by now makes the command fail.
    const std::optional<Message> reply = chat.message(id);
    co_return reply ? printReply(context.terminal, *reply, stopped) : int(ExitStatus::failed);
}

QCoro::Task<int> send(CommandContext &context, QStringList arguments)
{
    const ParsedArguments parsed = parseArguments(arguments, {u"--photo"_s});
    // Words are joined with single spaces, so the text needs no quotes: send Hello there sends
    // "Hello there". It may be empty when a photo is attached.
    const QString message = parsed.positional.join(u' ').trimmed();
    const QStringList photoPaths = parsed.values(u"--photo"_s);
    if (message.isEmpty() && photoPaths.isEmpty())
        throw CommandError(text("Say something, or attach a photo with --photo FILE."));
    requireKey(context);
    requireWritableDataFolder(context);
    ChatStore &chat = startChat(context);
    // ChatStore::send ignores a message while a reply is pending. Checking before storePhotos also
    // keeps photos from being stored for a message that would not be added.
    if (chat.pendingReply())
        throw CommandError(text("A reply is still under way. Wait for it with \u201ctovanir resume\u201d."));
    const QList<StoredFile> photos = co_await storePhotos(photoPaths);
    chat.send(message, photos);
    co_return co_await followChatReply(context);
}

QString speakerLine(const Message &message)
{
    return message.role == Message::Role::User ? text("You") : text("Tovanir Chat");
}

// Appends the lines `show` prints for one message.
void appendMessageLines(QString &out, const Message &message, bool styled, int width)
{
    const auto line = [&out](QStringView text) { out.append(text).append(u'\n'); };
    // The escape codes for bold are added only in styled output, so redirected text stays plain.
    line(styled ? u"\033[1m"_s + speakerLine(message) + u"\033[0m"_s : speakerLine(message));
    for (const StoredFile &photo : message.photos)
        line(text("[photo] %1").arg(photo.path()));
    // The user's text is shown as typed, while a reply is laid out as Markdown for the given
    // width.
    if (message.role == Message::Role::User) {
        line(terminalSafeText(message.text));
    } else {
        const QString reply = renderMarkdownForTerminal(message.text, styled, width);
        QStringView shown = reply;
        // line adds a newline of its own, so the trailing ones go first. Only the view is
        // shortened; it points into reply, which must stay alive until the line is written.
        while (shown.endsWith(u'\n'))
            shown.chop(1);
        line(shown);
    }
    for (const GeneratedImage &image : message.images)
        line(text("[image] %1").arg(image.full.path()));
    // A pending reply in another phase than Image, or in none, counts as thinking.
    if (message.isPendingReply())
        line(message.phase == Message::Phase::Image ? text("Creating image…") : text("Thinking…"));
    if (message.notice)
        line(terminalSafeText(*message.notice));
    if (message.status == Message::Status::Cancelled)
        line(text("Stopped"));
    if (message.error)
        line(text("Error: %1").arg(terminalSafeText(message.error->message)));
}

QCoro::Task<int> show(CommandContext &context, QStringList arguments)
{
    const ParsedArguments parsed = parseArguments(arguments, {}, {u"--json"_s});
    if (!parsed.positional.isEmpty())
        throw CommandError(text("show takes no arguments."));
    ChatStore &chat = startChat(context);
    if (parsed.flags.contains(u"--json"_s)) {
        // Uses the same encoding as the saved document, parsed again to indent it; trimmed drops
        // the newline at the end of the indented text.
        context.terminal.print(QString::fromUtf8(QJsonDocument::fromJson(JsonWriter::encodeList(chat.messages())).toJson(QJsonDocument::Indented)).trimmed());
        co_return ExitStatus::done;
    }
    const bool styled = context.terminal.outputIsTerminal();
    const int width = context.terminal.width();
    // Messages are printed some at a time: a write per line, or even per message, costs more
    // than laying the text out, and a reader sees a page appear at once either way.
    constexpr qsizetype pieceSize = 64 * 1024;
    QString piece;
    for (const Message &message : chat.messages()) {
        // A message ends in a newline, so this one leaves a blank line before the next; the first
        // message of a piece gets none.
        if (!piece.isEmpty())
            piece += u'\n';
        appendMessageLines(piece, message, styled, width);
        // Tested after a whole message, so a message is never split and a piece may pass the
        // limit: 60,000 characters followed by 10,000 more go out as 70,000.
        if (piece.size() >= pieceSize) {
            context.terminal.print(piece);
            piece.clear();
        }
    }
    // Prints what is left below the limit; an empty conversation prints nothing.
    if (!piece.isEmpty())
        context.terminal.print(piece);
    co_return ExitStatus::done;
}

QCoro::Task<int> newChat(CommandContext &context, QStringList arguments)
{
    if (!arguments.isEmpty())
        throw CommandError(text("new takes no arguments."));
    requireWritableDataFolder(context);
    ChatStore &chat = startChat(context);
    chat.newChat();
    // newChat may have stopped a reply and sent the service a cancel request, which would be lost
    // if the process ended now.
    co_await chat.waitUntilIdle();
    co_return ExitStatus::done;
}

QCoro::Task<int> retry(CommandContext &context, QStringList arguments)
{
    if (!arguments.isEmpty())
        throw CommandError(text("retry takes no arguments."));
    requireKey(context);
    requireWritableDataFolder(context);
    ChatStore &chat = startChat(context);
    // The same test as in ChatStore::retry, which just returns when it does not hold.
    const bool canRetry = !chat.messages().isEmpty() && chat.messages().last().role == Message::Role::Assistant
        && chat.messages().last().status == Message::Status::Failed;
    if (!canRetry)
        throw CommandError(text("The last reply did not fail, so there is nothing to retry."));
    chat.retry();
    co_return co_await followChatReply(context);
}

QCoro::Task<int> resume(CommandContext &context, QStringList arguments)
{
    if (!arguments.isEmpty())
        throw CommandError(text("resume takes no arguments."));
    requireKey(context);
    requireWritableDataFolder(context);
    // Loading already restarts a pending reply that has a responseId, so this command only has to
    // follow it.
    const ChatStore &chat = startChat(context);
    // A reply that failed while its response may still run on the service is picked up by
    // retry, which polls it again instead of asking anew.
    if (!chat.pendingReply() && !chat.messages().isEmpty()) {
        const Message &last = chat.messages().last();
        if (last.status == Message::Status::Failed && last.error && last.error->resumable)
            throw CommandError(text("The last reply failed before it was finished. Pick it up again with \u201ctovanir retry\u201d."));
    }
    co_return co_await followChatReply(context);
}

} // namespace

// new is marked as needing the key although its handler does not check for one: stopping a pending
// reply may send a cancel request, which uses the key. show only prints.
QList<Command> chatCommands()
{
    return {
        {{u"send"_s}, u"send [--photo FILE]... [TEXT]   send a message and wait for the reply"_s, send, KeyUse::Needed},
        {{u"show"_s}, u"show [--json]                   print the conversation"_s, show, KeyUse::None},
        {{u"new"_s}, u"new                             start a new chat (deletes the conversation)"_s, newChat, KeyUse::Needed},
        {{u"retry"_s}, u"retry                           try the last failed reply again"_s, retry, KeyUse::Needed},
        {{u"resume"_s}, u"resume                          wait for a reply that was under way"_s, resume, KeyUse::Needed},
    };
}

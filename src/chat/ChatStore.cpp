/*
 * Holds the conversation as a list in memory, mirrors it to its document and runs the task that
 * produces a reply. load comes first, since send does nothing before it. send, and retry when it
 * cannot resume, end in beginReply, which adds a pending message, saves and hands the work to
 * startTask; startResume picks up a message that is already there. The task refers to its message
 * by id, so one removed meanwhile is simply not found.
 */
#include "chat/ChatStore.h"

#include "chat/ChatRequest.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "replies/ReplyEngine.h"
#include "settings/SettingsStore.h"
#include "storage/DataDirectory.h"

using namespace Qt::StringLiterals;

namespace {
const QString documentName = u"conversation.json"_s;
} // namespace

ChatStore::ChatStore(SettingsStore *settings, QObject *parent)
    : QObject(parent), m_settings(settings), m_document(documentName)
{
}

// The reply stays pending in the document, to be resumed at the next launch.
ChatStore::~ChatStore() { m_task.cancel(); }

// Returns a copy, so stop can still read the responseId after update has changed the message in
// the list.
std::optional<Message> ChatStore::pendingReply() const
{
    if (m_messages.isEmpty() || !m_messages.last().isPendingReply())
        return std::nullopt;
    return m_messages.last();
}

QCoro::Task<> ChatStore::waitUntilIdle() const
{
    // Copies taken at each step: a stop while the reply runs starts the cancel request.
    co_await TaskHandle(m_task).waitForFinished();
    co_await TaskHandle(m_serviceCancel).waitForFinished();
}

void ChatStore::load()
{
    // A second read would replace messages changed in memory since the first.
    if (m_loaded)
        return;
    m_messages = m_document.load(&JsonReader::decodeList<Message>).value_or(QList<Message>());
    emit messagesChanged();
    m_loaded = true;
    emit loadedChanged();
    if (m_document.isDamaged()) {
        m_documentProblem = tr("The saved conversation could not be read, so the chat starts empty. "
                               "The damaged file is kept in %1.")
                                .arg(dataDirectory());
        emit documentProblemChanged();
    }

    // A reply left from the last session can be resumed by its responseId; without one there is
    // nothing to ask for, so it is failed as cancelled.
    if (const std::optional<Message> pending = pendingReply()) {
        if (pending->responseId)
            startResume(pending->id);
        else
            fail(pending->id, std::make_exception_ptr(Cancelled()));
    }
}

void ChatStore::send(const QString &text, const QList<StoredFile> &photos)
{
    if (!m_loaded || pendingReply())
        return;
    m_messages.append(Message::user(text, photos));
    emit messagesChanged();
    beginReply();
}

void ChatStore::beginReply()
{
    // Taken before the pending reply is appended, so the request ends with the user's turn: with 3
    // messages, history keeps 3 while the list grows to 4.
    QList<Message> history = m_messages;
    const Message reply = Message::pendingReply();
    m_messages.append(reply);
    emit messagesChanged();
    // Saved before the request is built, so a quit from here on leaves a pending message for load
    // to settle.
    save();

    const OpenAIClient client = this->client();
    const QString textModel = m_settings->textModel();
    const QString imageModel = m_settings->imageModel();
    startTask(reply.id, [this, history = std::move(history), client, textModel, imageModel, id = reply.id](CancelToken token) -> QCoro::Task<> {
        QByteArray body = co_await buildChatRequestBody(history, textModel, imageModel);
        co_await ReplyEngine::startReply(std::move(body), client, this, id, token);
    });
}

void ChatStore::startTask(const QUuid &messageId, std::function<QCoro::Task<>(CancelToken)> work)
{
    // The old task is cancelled before its handle is replaced, so its catch block no longer fails
    // the message.
    m_task.cancel();
    m_task = TaskHandle::launch([this, messageId, work = std::move(work)](CancelToken token) -> QCoro::Task<> {
        try {
            co_await work(token);
        } catch (...) {
            // A cancelled task's message was already settled by whoever cancelled it (and the
            // store itself may be gone).
            if (!token.isCancelled())
                fail(messageId, std::current_exception());
        }
        // Reached after fail as well, so a failed reply is announced too; a cancelled one is not.
        if (!token.isCancelled())
            announceIfFinished(messageId);
    });
}

void ChatStore::announceIfFinished(const QUuid &messageId)
{
    const std::optional<Message> reply = message(messageId);
    if (reply && (reply->status == Message::Status::Done || reply->status == Message::Status::Failed))
        emit replyFinished(*reply);
}

void ChatStore::startResume(const QUuid &messageId)
{
    startTask(messageId, [this, messageId, client = client()](CancelToken token) {
        return ReplyEngine::resumeReply(this, messageId, client, token);
    });
}

// Saves only when markFailed reports a change; an unknown id leaves failed false and writes
// nothing.
void ChatStore::fail(const QUuid &messageId, std::exception_ptr error)
{
    bool failed = false;
    update(messageId, [&](Message &message) { failed = ReplyEngine::markFailed(message, error); });
    if (failed)
        save();
}

void ChatStore::stop()
{
    const std::optional<Message> pending = pendingReply();
    if (!pending)
        return;
    // The status is set here because startTask records nothing for a task whose token is
    // cancelled.
    update(pending->id, [](Message &message) {
        message.status = Message::Status::Cancelled;
        message.phase.reset();
    });
    m_task.cancel();
    if (pending->responseId)
        m_serviceCancel = ReplyEngine::cancelOnService(client(), *pending->responseId);
    save();
}

void ChatStore::retry()
{
    if (m_messages.isEmpty())
        return;
    const Message last = m_messages.last();
    if (last.role != Message::Role::Assistant || last.status != Message::Status::Failed)
        return;
    // The same message goes back to pending under its old id, and the save lets a later launch
    // resume it too.
    if (last.error && last.error->resumable) {
        update(last.id, [](Message &message) {
            message.status = Message::Status::Pending;
            message.phase = Message::Phase::Thinking;
            message.error.reset();
        });
        save();
        startResume(last.id);
        return;
    }
    StoredFile::deleteFiles(last.files());
    // From a user turn and its failed reply only the turn remains, and beginReply then answers
    // that same history and saves.
    m_messages.removeLast();
    emit messagesChanged();
    beginReply();
}

void ChatStore::newChat()
{
    // Stopping comes first, while the pending message and its responseId can still be found.
    stop();
    QList<StoredFile> files;
    for (const Message &message : std::as_const(m_messages))
        files += message.files();
    m_messages.clear();
    emit messagesChanged();
    save();
    // Blobs go after the save, so a quit in between leaves unused files rather than a saved
    // conversation that names missing ones.
    StoredFile::deleteFiles(files);
}

void ChatStore::resumeIfNeeded()
{
    const std::optional<Message> pending = pendingReply();
    // A running task is left alone, since startTask would cancel it and begin again.
    if (pending && pending->responseId && !m_task.isRunning())
        startResume(pending->id);
}

std::optional<Message> ChatStore::message(const QUuid &id) const
{
    const qsizetype index = indexOf(id);
    return index < 0 ? std::nullopt : std::optional(m_messages.at(index));
}

// Changes the message in place and signals, but does not save; the caller does that once its
// change is worth keeping.
void ChatStore::update(const QUuid &id, const std::function<void(Message &)> &change)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    change(m_messages[index]);
    emit messagesChanged();
}

void ChatStore::save()
{
    const std::optional<QString> failure = m_document.save(JsonWriter::encodeList(m_messages));
    const QString problem = failure ? tr("Couldn't save the conversation: %1.").arg(*failure) : QString();
    // Repeated failures with the same text signal once, and the first success clears the text and
    // signals again.
    if (problem != m_saveProblem) {
        m_saveProblem = problem;
        emit saveProblemChanged();
    }
}

OpenAIClient ChatStore::client() const { return OpenAIClient(m_settings->apiKey()); }

qsizetype ChatStore::indexOf(const QUuid &id) const
{
    const auto it = std::find_if(m_messages.cbegin(), m_messages.cend(),
                                 [&id](const Message &message) { return message.id == id; });
    return it == m_messages.cend() ? -1 : it - m_messages.cbegin();
}

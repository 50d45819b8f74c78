/*
 * Keeps the runs in memory, drives their replies as cancellable tasks and writes each run to its
 * own document. run puts a pending result in place and starts a task that builds the request,
 * stores its bytes and hands over to ReplyEngine, which gets this store as host and the result's
 * message id. Results are looked up by that id, so an update for a result that has since been
 * replaced or removed finds no run and is dropped. update changes memory and emits runsChanged but
 * does not save; that is left to its caller. loadRuns has to come before resumeAll, which looks
 * only at loaded runs.
 */
#include "miniapps/RunStore.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/UuidText.h"
#include "miniapps/MiniAppRequest.h"
#include "replies/ReplyEngine.h"
#include "settings/SettingsStore.h"
#include "storage/DataDirectory.h"

using namespace Qt::StringLiterals;

namespace {
// Shared by all stores in the process and read when a delayed save is scheduled, so a change does
// not affect a pause already under way.
std::chrono::milliseconds currentSaveDelay = RunStore::saveDelay;
} // namespace

RunStore::RunStore(SettingsStore *settings, QObject *parent) : QObject(parent), m_settings(settings) {}

RunStore::~RunStore()
{
    // Pending results stay pending in their documents, to be resumed at the next launch; typed
    // answers still waiting for their delayed save are written now rather than lost.
    for (TaskHandle &task : m_tasks)
        task.cancel();
    // Iterates over a copy of the keys because saveRun takes entries out of m_saves.
    for (const QUuid &appId : m_saves.keys()) {
        if (m_saves.value(appId).isRunning())
            saveRun(appId);
    }
}

void RunStore::setSaveDelayForTesting(std::chrono::milliseconds delay) { currentSaveDelay = delay; }

QString RunStore::runFileName(const QUuid &appId) { return u"run-"_s + uuidText(appId) + u".json"_s; }

bool RunStore::isRunning(const QUuid &appId) const
{
    // The reference is bound to a member of the temporary run, which keeps that temporary alive
    // until the end of the function.
    const std::optional<Message> &result = m_runs.value(appId).result;
    return result && result->isPendingReply();
}

QString RunStore::answer(const QUuid &appId, const QString &question) const
{
    return m_runs.value(appId).answers.value(question);
}

QCoro::Task<> RunStore::waitUntilIdle() const
{
    // Copies, taken at each step: a task may end by starting another (a stop's cancel request).
    for (const TaskHandle &task : QList<TaskHandle>(m_tasks.values()))
        co_await TaskHandle(task).waitForFinished();
    for (const TaskHandle &cancel : QList<TaskHandle>(m_serviceCancels))
        co_await TaskHandle(cancel).waitForFinished();
}

// Inserts an empty run if there is none, which saveAll would then write too. Code that only reads
// uses m_runs.value instead, so that looking at a run does not create it.
Run &RunStore::editableRun(const QUuid &appId)
{
    return m_runs[appId];
}

void RunStore::setAnswer(const QUuid &appId, const QString &question, const QString &answer)
{
    editableRun(appId).answers.insert(question, answer);
    emit runsChanged();
    scheduleSave(appId);
}

void RunStore::addFile(const PickedFile &file, const QUuid &appId, const QUuid &fieldId)
{
    editableRun(appId).files[fieldId].append(file);
    emit runsChanged();
    // Saved at once, unlike typing; this also writes any typed answers still waiting for their
    // delayed save.
    saveRun(appId);
}

void RunStore::removeFiles(const QUuid &appId, const QUuid &fieldId, const QList<PickedFile> &files)
{
    for (const PickedFile &file : files) {
        // Matched by id alone, so the entry goes even if its other members differ from those of
        // the copy passed in.
        editableRun(appId).files[fieldId].removeIf([&file](const PickedFile &picked) { return picked.id == file.id; });
        emit runsChanged();
        if (file.stored)
            StoredFile::deleteFiles({*file.stored});
        saveRun(appId);
    }
}

void RunStore::beginReading(const QUuid &fieldId, int count)
{
    // Adds to the count, so overlapping batches for one field sum up: 2 and then 3 make 5, and run
    // stays blocked until endReading was called five times.
    m_reading[fieldId] += count;
    emit readingChanged();
}

void RunStore::endReading(const QUuid &fieldId)
{
    int &count = m_reading[fieldId];
    // Stops at zero, so a surplus call cannot leave a negative count that would cancel out a later
    // beginReading.
    count = std::max(count - 1, 0);
    emit readingChanged();
}

void RunStore::run(const MiniApp &app)
{
    if (isRunning(app.id))
        return;
    for (const MiniAppInput &input : app.inputs) {
        if (m_reading.value(input.id) > 0)
            return;
    }
    Run &current = editableRun(app.id);
    // The old result is about to be overwritten, and with it the only reference the run holds to
    // these blobs.
    if (current.result)
        StoredFile::deleteFiles(current.result->files());
    const Message result = Message::pendingReply();
    current.result = result;
    emit runsChanged();
    saveRun(app.id);

    // The task works on this snapshot and on the settings read here, so answers edited or models
    // changed while the request is being built do not affect it.
    const Run copy = m_runs.value(app.id);
    const OpenAIClient client = this->client();
    const QString textModel = m_settings->textModel();
    const QString imageModel = m_settings->imageModel();
    startTask(app.id, result.id,
              [this, app, copy, client, textModel, imageModel, resultId = result.id](CancelToken token) -> QCoro::Task<> {
                  const ResponseRequest request = co_await makeRunRequest(app, copy, textModel, imageModel);
                  QByteArray body = request.encode();
                  // Checked after each wait: a stop during the build or the blob write ends the
                  // task here, before the request is sent.
                  token.throwIfCancelled();
                  co_await storeRawRequest(resultId, body);
                  token.throwIfCancelled();
                  co_await ReplyEngine::startReply(std::move(body), client, this, resultId, token);
              });
}

// Writes the request bytes as a blob in the background and attaches it to the result. The
// parameters are taken by value because the coroutine outlives the caller's expressions when it
// suspends. Only a BlobError is swallowed; any other exception reaches startTask and fails the
// run.
QCoro::Task<> RunStore::storeRawRequest(QUuid resultId, QByteArray bytes)
{
    auto write = [bytes = std::move(bytes)] { return StoredFile::save(bytes, u"application/json"_s); };
    std::optional<StoredFile> stored;
    try {
        stored = co_await runInBackground(std::move(write));
    } catch (const BlobError &) {
        // The run goes on; the viewer then has no request to show.
        co_return;
    }
    // Looked up after the wait, since the run may have been removed, started over or given a new
    // result in the meantime. A stopped run still has its result and gets the blob.
    const std::optional<QUuid> appId = appOfMessage(resultId);
    if (!appId) {
        // The run was removed meanwhile: nothing refers to the blob any more.
        StoredFile::deleteFiles({*stored});
        co_return;
    }
    update(resultId, [&stored](Message &message) { message.rawRequest = stored; });
    saveRun(*appId);
}

void RunStore::startTask(const QUuid &appId, const QUuid &resultId, std::function<QCoro::Task<>(CancelToken)> body)
{
    // One task per mini app: the earlier one is cancelled before its handle is replaced.
    m_tasks.value(appId).cancel();
    m_tasks.insert(appId, TaskHandle::launch([this, appId, resultId, body = std::move(body)](CancelToken token) -> QCoro::Task<> {
                       try {
                           co_await body(token);
                       } catch (...) {
                           // A cancelled task's result was already settled by whoever cancelled it (and the
                           // store itself may be gone).
                           if (!token.isCancelled() && fail(resultId, std::current_exception()))
                               saveAll();
                       }
                       // A body can also return normally after being cancelled, so the token is
                       // checked again before the store is touched.
                       if (!token.isCancelled())
                           announceIfFinished(appId, resultId);
                   }));
}

void RunStore::announceIfFinished(const QUuid &appId, const QUuid &resultId)
{
    // Read afresh by id, because the task's body reports its outcome through update and not as a
    // return value. A result that is gone, still pending or cancelled is not announced.
    const std::optional<Message> result = message(resultId);
    if (result && (result->status == Message::Status::Done || result->status == Message::Status::Failed))
        emit runFinished(appId, *result);
}

void RunStore::startResume(const QUuid &appId, const QUuid &resultId)
{
    startTask(appId, resultId, [this, resultId, client = client()](CancelToken token) {
        return ReplyEngine::resumeReply(this, resultId, client, token);
    });
}

void RunStore::stop(const QUuid &appId)
{
    if (!isRunning(appId))
        return;
    // A copy, because the response id is still needed after update has changed the stored message.
    const Message result = *m_runs.value(appId).result;
    // The result is settled before the task is cancelled, since a cancelled task no longer records
    // an outcome itself.
    update(result.id, [](Message &message) {
        message.status = Message::Status::Cancelled;
        message.phase.reset();
    });
    m_tasks.value(appId).cancel();
    if (result.responseId) {
        // Drops the handles of requests that have ended, so the list does not grow with each stop.
        m_serviceCancels.removeIf([](const TaskHandle &cancel) { return !cancel.isRunning(); });
        m_serviceCancels.append(ReplyEngine::cancelOnService(client(), *result.responseId));
    }
    saveRun(appId);
}

void RunStore::retry(const MiniApp &app)
{
    const std::optional<Message> result = m_runs.value(app.id).result;
    if (!result || result->status != Message::Status::Failed)
        return;
    // Without a resumable error there is no reply to go back to, so run makes a new request under
    // a new message id, with its usual checks.
    if (!result->error || !result->error->resumable) {
        run(app);
        return;
    }
    // Keeps the message id and response id, so the same reply is picked up. Saving the pending
    // state lets loadRuns resume it after a restart.
    update(result->id, [](Message &message) {
        message.status = Message::Status::Pending;
        message.phase = Message::Phase::Thinking;
        message.error.reset();
    });
    saveRun(app.id);
    startResume(app.id, result->id);
}

void RunStore::startOver(const QUuid &appId)
{
    stop(appId);
    StoredFile::deleteFiles(m_runs.value(appId).allStoredFiles());
    // An empty run is stored instead of removing the entry, because saveRun skips absent runs and
    // the document would keep the old content.
    m_runs.insert(appId, Run());
    emit runsChanged();
    saveRun(appId);
}

void RunStore::removeRun(const QUuid &appId)
{
    // Comes first because stop saves the run; after the document is removed, that would write it
    // again.
    stop(appId);
    m_saves.value(appId).cancel();
    StoredFile::deleteFiles(m_runs.value(appId).allStoredFiles());
    m_runs.remove(appId);
    emit runsChanged();
    document(appId).remove();
    m_documents.remove(appId);
    // A run that is gone has nothing left to save.
    recordSave(appId, std::nullopt);
}

void RunStore::loadRuns(const QList<MiniApp> &apps)
{
    for (const MiniApp &app : apps) {
        // A loaded run may hold newer changes than its document, so it is not read again.
        if (m_runs.contains(app.id))
            continue;
        StoredDocument &document = this->document(app.id);
        const std::optional<Run> run = document.load(&JsonReader::decode<Run>);
        if (document.isDamaged()) {
            m_documentProblems.insert(app.id, tr("The saved run of \u201c%1\u201d could not be read, so it starts "
                                                 "empty. The damaged file is kept in %2.")
                                                  .arg(app.name, dataDirectory()));
            emit documentProblemsChanged();
        }
        if (!run)
            continue;
        m_runs.insert(app.id, *run);
        emit runsChanged();
        if (!run->result || !run->result->isPendingReply())
            continue;
        // With a response id the reply can be polled further. Without one there is nothing to ask
        // the service for, so the run is failed instead of staying pending.
        if (run->result->responseId)
            startResume(app.id, run->result->id);
        else if (fail(run->result->id, std::make_exception_ptr(Cancelled())))
            saveAll();
    }
}

void RunStore::resumeAll()
{
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
        if (m_tasks.value(it.key()).isRunning())
            continue;
        const std::optional<Message> &result = it.value().result;
        // A pending run without a response id is left alone here; loadRuns is what fails such a
        // run.
        if (result && result->isPendingReply() && result->responseId)
            startResume(it.key(), result->id);
    }
}

void RunStore::saveRun(const QUuid &appId)
{
    // This save includes whatever a delayed one would write, so the delayed one is dropped. When
    // the delayed save itself calls this, the handle is its own and its pause is already over.
    m_saves.take(appId).cancel();
    const auto it = m_runs.constFind(appId);
    if (it != m_runs.cend())
        recordSave(appId, document(appId).save(JsonWriter::encode(it.value())));
}

// Creates the document object on first use and keeps it, so loading and later saves go through the
// same one. Use the reference right away: adding another document can move the entries of the
// hash.
StoredDocument &RunStore::document(const QUuid &appId)
{
    auto it = m_documents.find(appId);
    if (it == m_documents.end())
        it = m_documents.insert(appId, StoredDocument(runFileName(appId)));
    return *it;
}

void RunStore::recordSave(const QUuid &appId, const std::optional<QString> &failure)
{
    QString problem;
    if (failure) {
        m_unsaved.insert(appId);
        problem = tr("Couldn't save the answers and result of a mini app: %1.").arg(*failure);
    } else {
        m_unsaved.remove(appId);
        // The message goes only when no run is left unsaved. If runs A and B both fail, saving A
        // leaves the text of the latest failure in place, and saving B then clears it.
        problem = m_unsaved.isEmpty() ? QString() : m_saveProblem;
    }
    if (problem != m_saveProblem) {
        m_saveProblem = problem;
        emit saveProblemChanged();
    }
}

void RunStore::scheduleSave(const QUuid &appId)
{
    // Each call restarts the pause: with 500 ms, edits at 0 and 300 ms lead to one save at about
    // 800 ms.
    m_saves.take(appId).cancel();
    m_saves.insert(appId, TaskHandle::launch([this, appId](CancelToken token) -> QCoro::Task<> {
                       co_await sleepFor(currentSaveDelay, token);
                       saveRun(appId);
                   }));
}

void RunStore::saveAll()
{
    for (const QUuid &appId : m_runs.keys())
        saveRun(appId);
}

bool RunStore::fail(const QUuid &messageId, std::exception_ptr error)
{
    bool failed = false;
    // failed stays false when no run holds the message, so callers do not save for nothing.
    update(messageId, [&](Message &message) { failed = ReplyEngine::markFailed(message, error); });
    return failed;
}

std::optional<QUuid> RunStore::appOfMessage(const QUuid &messageId) const
{
    // A linear search over the current results, one per run at most; ids of earlier results are
    // not found.
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it) {
        if (it.value().result && it.value().result->id == messageId)
            return it.key();
    }
    return std::nullopt;
}

std::optional<Message> RunStore::message(const QUuid &id) const
{
    const std::optional<QUuid> appId = appOfMessage(id);
    return appId ? m_runs.value(*appId).result : std::nullopt;
}

void RunStore::update(const QUuid &id, const std::function<void(Message &)> &change)
{
    const std::optional<QUuid> appId = appOfMessage(id);
    if (!appId)
        return;
    // The result is present here, because appOfMessage matched its id just before.
    change(*m_runs[*appId].result);
    emit runsChanged();
}

// Built on each call, so a changed API key applies from the next run, resume or cancel request on;
// a task already started keeps its client.
OpenAIClient RunStore::client() const { return OpenAIClient(m_settings->apiKey()); }

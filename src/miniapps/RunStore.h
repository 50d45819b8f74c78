#pragma once

#include "core/Task.h"
#include "miniapps/MiniApp.h"
#include "miniapps/Run.h"
#include "openai/OpenAIClient.h"
#include "replies/ReplyHost.h"
#include "storage/StoredDocument.h"

#include <QMap>
#include <QObject>

#include <chrono>
#include <exception>

class SettingsStore;

// The runs of all mini apps, one per mini app and each in its own document
// ("run-<MINI APP ID>.json"), and the host of their replies. A run that was never touched
// reads as the empty run.
class RunStore : public QObject, public ReplyHost
{
    Q_OBJECT
    // Why the last save of some run failed (a full disk, a folder that cannot be written); empty
    // once every run's latest save has succeeded. The runs stay in memory meanwhile and every
    // change saves them again.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY saveProblemChanged)

public:
    // Typing saves a run once it has paused this long.
    static constexpr std::chrono::milliseconds saveDelay{500};

    explicit RunStore(SettingsStore *settings, QObject *parent = nullptr);
    ~RunStore() override;

    // The loaded runs by mini app id.
    const QMap<QUuid, Run> &runs() const { return m_runs; }
    // The run of the mini app, or the empty run.
    Run run(const QUuid &appId) const { return m_runs.value(appId); }
    // Files still being read, by field id.
    const QHash<QUuid, int> &reading() const { return m_reading; }

    // Running means the result is a reply under way, whether or not a task drives it.
    bool isRunning(const QUuid &appId) const;
    QString answer(const QUuid &appId, const QString &question) const;
    // Whether a task is driving the mini app's run right now.
    bool hasRunningTask(const QUuid &appId) const { return m_tasks.value(appId).isRunning(); }
    // Resumes once every run task and every cancel request sent by stop have ended.
    QCoro::Task<> waitUntilIdle() const;

    void setAnswer(const QUuid &appId, const QString &question, const QString &answer);
    void addFile(const PickedFile &file, const QUuid &appId, const QUuid &fieldId);
    // Removes each file from the field and deletes its blob.
    void removeFiles(const QUuid &appId, const QUuid &fieldId, const QList<PickedFile> &files);
    void beginReading(const QUuid &fieldId, int count);
    void endReading(const QUuid &fieldId);

    // Starts a run with the current answers and files; ignored while one runs or a field is
    // still being read.
    void run(const MiniApp &app);
    // Ends a running run as cancelled and asks the service to cancel it too.
    void stop(const QUuid &appId);
    // After a failure: resumes a resumable one, otherwise runs again.
    void retry(const MiniApp &app);
    // Clears the answers, the files and the result, and deletes their blobs.
    void startOver(const QUuid &appId);
    // Forgets the run of a mini app about to be deleted, with its document and blobs.
    void removeRun(const QUuid &appId);
    // Reads the runs of the mini apps not loaded yet and picks up those that were under way.
    void loadRuns(const QList<MiniApp> &apps);
    // Polls again every pending run that has a response id and no running task.
    void resumeAll();

    void saveRun(const QUuid &appId);
    void scheduleSave(const QUuid &appId);
    void saveAll();

    // What to tell the user, by mini app id, of each run document that loadRuns found but
    // could not read. Such a run starts empty, and its damaged file is moved aside, not written
    // over, when the run is first saved.
    const QMap<QUuid, QString> &documentProblems() const { return m_documentProblems; }
    QString saveProblem() const { return m_saveProblem; }
    // Records a run failure on a result that is still pending; true when it changed.
    bool fail(const QUuid &messageId, std::exception_ptr error);

    // ReplyHost
    std::optional<Message> message(const QUuid &id) const override;
    void update(const QUuid &id, const std::function<void(Message &)> &change) override;
    void save() override { saveAll(); }
    bool keepsRawResponse() const override { return true; }

    // The run document of a mini app.
    static QString runFileName(const QUuid &appId);
    // Tests shorten the pause before a typed answer is saved.
    static void setSaveDelayForTesting(std::chrono::milliseconds delay);

signals:
    void runsChanged();
    void readingChanged();
    void documentProblemsChanged();
    void saveProblemChanged();
    // A run this session was waiting on has come to its end, done or failed (not when it was
    // stopped or cancelled).
    void runFinished(const QUuid &appId, const Message &result);

private:
    void announceIfFinished(const QUuid &appId, const QUuid &resultId);
    Run &editableRun(const QUuid &appId);
    void startTask(const QUuid &appId, const QUuid &resultId, std::function<QCoro::Task<>(CancelToken)> body);
    void startResume(const QUuid &appId, const QUuid &resultId);
    QCoro::Task<> storeRawRequest(QUuid resultId, QByteArray bytes);
    // The mini app whose run's result has the message id.
    std::optional<QUuid> appOfMessage(const QUuid &messageId) const;
    OpenAIClient client() const;
    StoredDocument &document(const QUuid &appId);
    // Notes how the latest save of the run went.
    void recordSave(const QUuid &appId, const std::optional<QString> &failure);

    SettingsStore *m_settings;
    QMap<QUuid, Run> m_runs;
    QHash<QUuid, int> m_reading;
    QHash<QUuid, TaskHandle> m_tasks;
    QHash<QUuid, TaskHandle> m_saves;
    // Cancel requests sent by stop; they run on their own and only waitUntilIdle waits for them.
    QList<TaskHandle> m_serviceCancels;
    QHash<QUuid, StoredDocument> m_documents;
    QMap<QUuid, QString> m_documentProblems;
    // Runs whose latest save failed.
    QSet<QUuid> m_unsaved;
    QString m_saveProblem;
};

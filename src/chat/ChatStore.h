#pragma once

#include "core/Task.h"
#include "openai/OpenAIClient.h"
#include "replies/ReplyHost.h"
#include "storage/Message.h"
#include "storage/StoredDocument.h"

#include <QObject>

#include <exception>

class SettingsStore;

// The one conversation, kept in "conversation.json", and the host of its replies. At most the
// last message is pending, and only an assistant message ever is.
class ChatStore : public QObject, public ReplyHost
{
    Q_OBJECT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // Set by load when "conversation.json" exists but could not be read: the chat then starts
    // empty, and the damaged file is moved aside, not written over, at the first save. What to
    // tell the user; empty otherwise.
    Q_PROPERTY(QString documentProblem READ documentProblem NOTIFY documentProblemChanged)
    // Why the last save failed (a full disk, a folder that cannot be written); empty once a save
    // succeeds. The messages stay in memory meanwhile and every change saves them again.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY saveProblemChanged)

public:
    explicit ChatStore(SettingsStore *settings, QObject *parent = nullptr);
    ~ChatStore() override;

    const QList<Message> &messages() const { return m_messages; }
    bool loaded() const { return m_loaded; }
    QString documentProblem() const { return m_documentProblem; }
    QString saveProblem() const { return m_saveProblem; }
    // The last message, when it is a reply under way.
    std::optional<Message> pendingReply() const;
    // Whether a task is driving a reply right now.
    bool hasRunningTask() const { return m_task.isRunning(); }
    // Resumes once the reply task and a cancel request sent by stop, if any, have ended.
    QCoro::Task<> waitUntilIdle() const;

    // Reads the document once and picks up a reply that was under way when the app stopped.
    void load();
    // Adds the user's turn and starts a reply; ignored before load and while a reply runs.
    void send(const QString &text, const QList<StoredFile> &photos);
    // Ends the pending reply as cancelled and asks the service to cancel it too.
    void stop();
    // Tries the last reply again after a failure: resumes a resumable one, otherwise replaces
    // it with a new reply to the same history.
    Q_INVOKABLE void retry();
    // Discards the conversation and every blob it refers to.
    Q_INVOKABLE void newChat();
    // Polls a pending reply again when no task is driving it (after a return to the foreground).
    void resumeIfNeeded();
    // Records a reply failure on a message that is still pending.
    void fail(const QUuid &messageId, std::exception_ptr error);

    // ReplyHost
    std::optional<Message> message(const QUuid &id) const override;
    void update(const QUuid &id, const std::function<void(Message &)> &change) override;
    void save() override;
    bool keepsRawResponse() const override { return false; }

signals:
    void messagesChanged();
    void loadedChanged();
    void documentProblemChanged();
    void saveProblemChanged();

private:
    void beginReply();
    void startTask(const QUuid &messageId, std::function<QCoro::Task<>(CancelToken)> work);
    void startResume(const QUuid &messageId);
    OpenAIClient client() const;
    qsizetype indexOf(const QUuid &id) const;

    SettingsStore *m_settings;
    QList<Message> m_messages;
    bool m_loaded = false;
    StoredDocument m_document;
    QString m_documentProblem;
    QString m_saveProblem;
    TaskHandle m_task;
    // The cancel request stop sends; it runs on its own and nothing waits for it but
    // waitUntilIdle.
    TaskHandle m_serviceCancel;
};

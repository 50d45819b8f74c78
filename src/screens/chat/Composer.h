#pragma once

#include "core/Task.h"
#include "dictation/Dictation.h"
#include "screens/chat/AttachmentList.h"
#include "storage/StoredFile.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class ChatStore;
class SettingsStore;

// The message being written: its text, its photos (prepared and stored as blobs as soon as
// they are attached), the one-line problem shown above the bar, and its own dictation. The
// composer's view binds to it and calls its intents; sending hands the message to the chat
// store.
class Composer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The attached photos, in the order added.
    Q_PROPERTY(AttachmentList *attachments READ attachments CONSTANT)
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(Dictation *dictation READ dictation CONSTANT)
    Q_PROPERTY(bool replyPending READ replyPending NOTIFY sendingChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY sendingChanged)

public:
    static constexpr int photosPerSelection = 10;
    static constexpr std::chrono::seconds problemDuration{4};

    // Works on the app's stores, with the system's microphone.
    explicit Composer(QObject *parent = nullptr);
    Composer(ChatStore *chat, SettingsStore *settings, Dictation *dictation, QObject *parent);
    // Deletes the blobs of photos that were attached but never sent.
    ~Composer() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    AttachmentList *attachments() { return &m_attachments; }
    QString problem() const { return m_problem; }
    Dictation *dictation() const { return m_dictation; }
    bool replyPending() const;
    bool canSend() const;

    // Sends the trimmed text and the photos when sending is allowed, then empties the
    // composer; false when nothing was sent.
    Q_INVOKABLE bool send();
    Q_INVOKABLE void stop();
    // Picked image files, at most ten of one selection; each is read and prepared in turn.
    Q_INVOKABLE void attachFiles(const QList<QUrl> &files);
    // The image on the clipboard, attached as PNG, or the image files copied in a file manager.
    Q_INVOKABLE void pasteImage();
    // Whether the clipboard holds an image or image files, for Ctrl+V in the text field.
    Q_INVOKABLE bool clipboardHasImage() const;
    // A picture from the camera, attached as JPEG.
    Q_INVOKABLE void attachPicture(const QImage &picture);
    // Removes the attachment and deletes its blob; a photo still being prepared is dropped
    // when it is ready.
    Q_INVOKABLE void remove(const QString &id);
    // The dictation button: starts recording (or asks for a Groq key), or finishes it.
    Q_INVOKABLE void toggleDictation();
    // The window went out of sight: a recording is transcribed rather than lost.
    Q_INVOKABLE void wentToBackground();
    Q_INVOKABLE void showProblem(const QString &problem);

signals:
    void textChanged();
    void problemChanged();
    void sendingChanged();
    // The dictation button was pressed without a stored Groq key.
    void groqKeyNeeded();

private:
    // One piece of an attach request: a file to read, or image bytes ready for preparation.
    struct Source
    {
        QUuid id;
        QUrl file;
        QByteArray bytes;
    };

    void attach(QList<Source> sources);
    QCoro::Task<> prepare(QList<Source> sources, CancelToken token);
    void appendHeard(const QString &transcript);

    ChatStore *m_chat;
    SettingsStore *m_settings;
    Dictation *m_dictation;
    QString m_text;
    AttachmentList m_attachments;
    QString m_problem;
    quint64 m_problemsShown = 0;
    QList<TaskHandle> m_preparations;
};

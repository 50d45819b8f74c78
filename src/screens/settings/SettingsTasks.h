#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <exception>

namespace QCoro {
template <typename T>
class Task;
}

// Runs the settings store's key checks and model refresh for the settings screens and reports
// how a check ended, so the screens can word the outcome. A screen that goes away while a
// check runs gets no signal; the check itself still finishes in the store.
class SettingsTasks : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SettingsTasks(QObject *parent = nullptr);

    // Checks and stores the OpenAI or Groq key (the caller passes it trimmed).
    Q_INVOKABLE void saveAPIKey(const QString &key);
    Q_INVOKABLE void saveGroqKey(const QString &key);
    Q_INVOKABLE void removeAPIKey();
    Q_INVOKABLE void removeGroqKey();
    Q_INVOKABLE void refreshModels();

signals:
    void apiKeySaved();
    void groqKeySaved();
    // status is the service's HTTP status, 0 for no usable answer. message is the store's own
    // text when it refused the key without asking the service, else empty.
    void apiKeyFailed(int status, const QString &message);
    void groqKeyFailed(int status, const QString &message);
};

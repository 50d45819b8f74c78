#pragma once

#include "core/Task.h"
#include "platform/Preferences.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <exception>

class APIError;

// A key refused before it is sent anywhere: it holds a control character (a line break, a tab,
// an escape), which would end the header that carries it and add lines of its own to the request.
// The screens and the command line word it with text().
class InvalidKeyError : public std::exception
{
public:
    // "An API key can't contain line breaks or other control characters."
    QString text() const;
    const char *what() const noexcept override { return "invalid key"; }
};

// The one home of the user's two API keys and model choices. Keys live in the secure key
// store, model choices and the account's model list in the preferences. A new key is checked
// against its service before it is kept. Lives on the main thread; the app makes one at start.
class SettingsStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString apiKey READ apiKey NOTIFY apiKeyChanged)
    Q_PROPERTY(QString groqKey READ groqKey NOTIFY groqKeyChanged)
    Q_PROPERTY(QString textModel READ textModel NOTIFY textModelChanged)
    Q_PROPERTY(QString imageModel READ imageModel NOTIFY imageModelChanged)
    Q_PROPERTY(QStringList textModels READ textModels NOTIFY textModelsChanged)
    Q_PROPERTY(QStringList imageModels READ imageModels NOTIFY imageModelsChanged)
    Q_PROPERTY(QStringList models READ models NOTIFY modelsChanged)
    // False while the key store could not be reached for a key, at load or when saving it: such
    // a key is used until the app quits and is never written anywhere else.
    Q_PROPERTY(bool keysRemembered READ keysRemembered NOTIFY keysRememberedChanged)
    // What to tell the user while keysRemembered is false; empty otherwise.
    Q_PROPERTY(QString keysNotRememberedText READ keysNotRememberedText NOTIFY keysRememberedChanged)

public:
    static inline const QString openAIAccount = QStringLiteral("openai-api-key");
    static inline const QString groqAccount = QStringLiteral("groq-api-key");

    static const QStringList defaultTextModels;
    static const QStringList defaultImageModels;

    // Reads the model choices; the keys stay empty until load(). No network access.
    explicit SettingsStore(QObject *parent = nullptr);

    // Reads both keys from the key store. The app awaits it before anything reads the keys. A
    // stored key with a control character reads as no key.
    QCoro::Task<> load();

    QString apiKey() const { return m_storedAPIKey; }
    QString groqKey() const { return m_storedGroqKey; }
    QString textModel() const { return m_storedTextModel; }
    QString imageModel() const { return m_storedImageModel; }
    QStringList textModels() const;
    QStringList imageModels() const;
    QStringList models() const { return m_storedModels; }
    bool keysRemembered() const { return m_unsavedAccounts.isEmpty(); }
    QString keysNotRememberedText() const;

    // Selects a model and writes the choice at once. The screens pass non-empty identifiers.
    Q_INVOKABLE void setTextModel(const QString &model);
    Q_INVOKABLE void setImageModel(const QString &model);

    // Checks the key by listing the account's models, then keeps it. Throws the APIError of a
    // refused key (status 401) or of no usable answer (status 0), and then keeps nothing; any
    // other failure keeps the key without a model list. The caller passes a trimmed key. A key
    // with a control character throws InvalidKeyError before any request, as do every way a
    // key comes in below.
    QCoro::Task<> saveAPIKey(QString key);
    // The same for Groq, checked against Groq's model listing.
    QCoro::Task<> saveGroqKey(QString key);
    // Forget the key here and in the key store; the returned task ends when the store is done.
    QCoro::Task<> removeAPIKey();
    QCoro::Task<> removeGroqKey();

    // Keys from outside (the `tovanir` command's environment), used for this run and never
    // stored anywhere. Throw InvalidKeyError, keeping the key in use, for a key with a control
    // character.
    void useAPIKeyForThisRun(const QString &key);
    void useGroqKeyForThisRun(const QString &key);

    // Fetches the account's model list once per launch while that succeeds; a failure is not
    // reported and lets the next call try again.
    QCoro::Task<> refreshModelsIfNeeded();
    void setModels(const QStringList &models);

    // The screens' intents. Each starts its task above and keeps it; a call while the same task
    // still runs adds nothing. Forgetting the OpenAI key brings the welcome screen back.
    Q_INVOKABLE void forgetAPIKey();
    Q_INVOKABLE void forgetGroqKey();
    Q_INVOKABLE void refreshModels();

    // The options of the model menus, from the account's models and the current selection.
    static QStringList textModelOptions(const QStringList &models, const QString &selection);
    static QStringList imageModelOptions(const QStringList &models, const QString &selection);
    // The list with the selection in front when the list lacks it.
    static QStringList withModelSelection(QStringList list, const QString &selection);

    // Whether the key is free of control characters and so can travel in a request header.
    static bool isUsableKey(const QString &key);

    // What the screens show when a key check threw this error, for the error's service.
    static QString keyCheckFailureText(const APIError &error);

signals:
    void apiKeyChanged();
    void groqKeyChanged();
    void textModelChanged();
    void imageModelChanged();
    void textModelsChanged();
    void imageModelsChanged();
    void modelsChanged();
    void keysRememberedChanged();

private:
    void setAPIKey(const QString &key);
    void setGroqKey(const QString &key);
    // Writes the account's key to the key store and notes whether it got there.
    QCoro::Task<> storeKey(QString key, QString account);
    void setSaved(const QString &account, bool saved);

    Preferences m_preferences;
    QString m_storedAPIKey;
    QString m_storedGroqKey;
    QString m_storedTextModel;
    QString m_storedImageModel;
    QStringList m_storedModels;
    bool m_modelsRefreshed = false;
    // Accounts whose key the key store could not take or give this run.
    QSet<QString> m_unsavedAccounts;
    TaskHandle m_apiKeyRemoval;
    TaskHandle m_groqKeyRemoval;
    TaskHandle m_modelRefresh;
};

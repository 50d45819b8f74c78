/*
 * Holds the two keys and the model choices in memory and mirrors them to the key store and the
 * preferences. A key to be saved passes the control-character test, then a model listing request,
 * and only then reaches memory and, through storeKey(), the key store. The model menus are
 * computed on each read from the fetched list and the current selection, so a change to either has
 * to announce the menus too. A model refresh does nothing until a key is in memory, which makes
 * load() the usual first step.
 */
#include "settings/SettingsStore.h"

#include "dictation/GroqClient.h"
#include "openai/APIError.h"
#include "openai/HttpTransport.h"
#include "openai/OpenAIClient.h"
#include "platform/KeyStore.h"

#include <QRegularExpression>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {
const QString textModelKey = u"text-model"_s;
const QString imageModelKey = u"image-model"_s;
const QString modelsKey = u"models"_s;

constexpr std::chrono::seconds groqCheckTimeout{20};

// Dated snapshots ("gpt-4o-2024-08-06") repeat a model the list already offers undated.
const QRegularExpression datedSnapshot(uR"(-\d{4}-\d{2}-\d{2}$)"_s);
const QRegularExpression textFamily(uR"(^(gpt-\d|o\d))"_s);
// Unanchored, so one of these words anywhere rules a model out: "gpt-4o-audio-preview" passes
// textFamily but is dropped here for "audio".
const QRegularExpression notForChat(
    u"image|audio|realtime|tts|transcribe|search|embedding|moderation|instruct|codex|oss|diarize|deep-research|computer-use|chat-latest"_s);
const QRegularExpression imageFamily(u"^(chatgpt-)?gpt-image"_s);

// A refused key (401) or no usable answer (0) gives no reason to trust the key; any other
// failure, such as a rate limit or a server error, says nothing against it.
bool refusesKey(const APIError &error) { return error.status == 401 || error.status == 0; }

// Callers run this first, before they change any state, so a throw leaves the key in use as it
// was. From a coroutine the exception reaches whoever awaits the task.
void requireUsableKey(const QString &key)
{
    if (!SettingsStore::isUsableKey(key))
        throw InvalidKeyError();
}

// A stored key is read as it was written; one that could not be sent safely is no key.
QString usableOrEmpty(const std::optional<QString> &key)
{
    return key && SettingsStore::isUsableKey(*key) ? *key : QString();
}
} // namespace

QString InvalidKeyError::text() const
{
    return SettingsStore::tr("An API key can't contain line breaks or other control characters.");
}

// Offered until a model list has been fetched, and also when filtering leaves nothing of the
// fetched one.
const QStringList SettingsStore::defaultTextModels{
    u"gpt-5.5"_s,
    u"gpt-5.4-mini"_s,
    u"gpt-5.4-nano"_s,
    u"gpt-5.2"_s,
    u"gpt-5"_s,
    u"gpt-5-nano"_s,
    u"o3"_s,
    u"gpt-4.1"_s,
    u"gpt-4.1-mini"_s,
    u"gpt-4.1-nano"_s,
    u"gpt-4o"_s,
    u"gpt-4o-mini"_s,
};

const QStringList SettingsStore::defaultImageModels{
    u"gpt-image-2.5-sunburst"_s,
    u"gpt-image-2.5-flare"_s,
    u"gpt-image-2"_s,
    u"gpt-image-1.5"_s,
    u"gpt-image-1"_s,
    u"gpt-image-1-mini"_s,
};

// m_preferences is declared before the stored values in the class, so it is constructed by the
// time these initialisers read from it. Keep that order.
SettingsStore::SettingsStore(QObject *parent)
    : QObject(parent),
      m_storedTextModel(m_preferences.string(textModelKey, u"gpt-5"_s)),
      m_storedImageModel(m_preferences.string(imageModelKey, u"gpt-image-2.5-sunburst"_s)),
      m_storedModels(m_preferences.stringList(modelsKey))
{
}

QCoro::Task<> SettingsStore::load()
{
    const std::optional<QString> apiKey = co_await KeyStore::readKeychainString(openAIAccount);
    // Whether a value came back is noted apart from its content: a stored key with a control
    // character counts as remembered, yet reads as empty.
    setSaved(openAIAccount, apiKey.has_value());
    setAPIKey(usableOrEmpty(apiKey));

    const std::optional<QString> groqKey = co_await KeyStore::readKeychainString(groqAccount);
    setSaved(groqAccount, groqKey.has_value());
    setGroqKey(usableOrEmpty(groqKey));
}

QStringList SettingsStore::textModels() const
{
    return textModelOptions(m_storedModels, m_storedTextModel);
}

QStringList SettingsStore::imageModels() const
{
    return imageModelOptions(m_storedModels, m_storedImageModel);
}

QString SettingsStore::keysNotRememberedText() const
{
    if (keysRemembered())
        return QString();
    return tr("Your key can't be saved on this device, so it will only be used until you quit.");
}

void SettingsStore::setTextModel(const QString &model)
{
    m_preferences.setString(textModelKey, model);
    if (model == m_storedTextModel)
        return;
    m_storedTextModel = model;
    emit textModelChanged();
    // The menu depends on the selection as well: a custom identifier is put in front of it and
    // drops out once another model is chosen.
    emit textModelsChanged();
}

void SettingsStore::setImageModel(const QString &model)
{
    m_preferences.setString(imageModelKey, model);
    if (model == m_storedImageModel)
        return;
    m_storedImageModel = model;
    emit imageModelChanged();
    emit imageModelsChanged();
}

// The key is taken by value because the coroutine uses it again after suspending, when a caller's
// reference might no longer be valid.
QCoro::Task<> SettingsStore::saveAPIKey(QString key)
{
    requireUsableKey(key);
    std::optional<QStringList> models;
    try {
        models = co_await OpenAIClient(key).listModels();
    } catch (const APIError &error) {
        // Rethrown before anything is stored, so the earlier key and model list stay. A status of
        // 429 goes on instead: models stays empty and the key is kept without touching the list.
        if (refusesKey(error))
            throw;
    }
    // Marking the list as refreshed spares refreshModelsIfNeeded() a second request. The list is
    // set before the key, so listeners of apiKeyChanged already find the new models.
    if (models) {
        setModels(*models);
        m_modelsRefreshed = true;
    }
    setAPIKey(key);
    co_await storeKey(key, openAIAccount);
}

QCoro::Task<> SettingsStore::saveGroqKey(QString key)
{
    requireUsableKey(key);
    HttpRequest request;
    request.url = QUrl(GroqClient::baseURL() + u"/openai/v1/models"_s, QUrl::StrictMode);
    request.idleLimit = groqCheckTimeout;
    request.headers.emplaceBack("Authorization", "Bearer " + key.toUtf8());
    try {
        // Only the answer's status matters: a listing proves that Groq accepts the key.
        co_await perform(std::move(request), APIError::Service::Groq, CancelToken());
    } catch (const APIError &error) {
        if (refusesKey(error))
            throw;
    }
    setGroqKey(key);
    co_await storeKey(key, groqAccount);
}

QCoro::Task<> SettingsStore::removeAPIKey()
{
    // An empty string stands for no key. Memory is cleared before the key store is awaited, so the
    // screens react at once.
    setAPIKey(QString());
    co_await storeKey(QString(), openAIAccount);
}

QCoro::Task<> SettingsStore::removeGroqKey()
{
    setGroqKey(QString());
    co_await storeKey(QString(), groqAccount);
}

void SettingsStore::useAPIKeyForThisRun(const QString &key)
{
    requireUsableKey(key);
    setAPIKey(key);
}

void SettingsStore::useGroqKeyForThisRun(const QString &key)
{
    requireUsableKey(key);
    setGroqKey(key);
}

QCoro::Task<> SettingsStore::refreshModelsIfNeeded()
{
    if (m_modelsRefreshed || m_storedAPIKey.isEmpty())
        co_return;
    // Set before the request, so a second caller arriving meanwhile returns above.
    m_modelsRefreshed = true;
    // A copy to compare with after the wait, during which m_storedAPIKey may change.
    const QString key = m_storedAPIKey;
    try {
        const QStringList models = co_await OpenAIClient(key).listModels();
        // A key saved or removed meanwhile has settled the list itself; this one is the old key's.
        if (key == m_storedAPIKey)
            setModels(models);
    } catch (const APIError &) {
        // Only a failure of the key still in use reopens the refresh. If another key was saved
        // meanwhile, its own listing may have set the flag, which this old failure must not undo.
        if (key == m_storedAPIKey)
            m_modelsRefreshed = false;
    }
}

void SettingsStore::forgetAPIKey()
{
    if (!m_apiKeyRemoval.isRunning())
        m_apiKeyRemoval = TaskHandle::launch([this](CancelToken) { return removeAPIKey(); });
}

void SettingsStore::forgetGroqKey()
{
    if (!m_groqKeyRemoval.isRunning())
        m_groqKeyRemoval = TaskHandle::launch([this](CancelToken) { return removeGroqKey(); });
}

void SettingsStore::refreshModels()
{
    if (!m_modelRefresh.isRunning())
        m_modelRefresh = TaskHandle::launch([this](CancelToken) { return refreshModelsIfNeeded(); });
}

void SettingsStore::setModels(const QStringList &models)
{
    m_preferences.setStringList(modelsKey, models);
    if (models == m_storedModels)
        return;
    // The value is replaced before any signal goes out, because both menus are computed from it
    // when their listeners read them again.
    m_storedModels = models;
    emit modelsChanged();
    emit textModelsChanged();
    emit imageModelsChanged();
}

// Keeps the order of the given list. From "gpt-5", "gpt-4o-2024-08-06", "gpt-4o-audio-preview" and
// "whisper-1" only "gpt-5" remains; with "my-model" selected the result is "my-model", "gpt-5".
QStringList SettingsStore::textModelOptions(const QStringList &models, const QString &selection)
{
    QStringList options;
    for (const QString &model : models) {
        if (textFamily.match(model).hasMatch() && !datedSnapshot.match(model).hasMatch()
            && !notForChat.match(model).hasMatch())
            options.append(model);
    }
    return withModelSelection(options.isEmpty() ? defaultTextModels : options, selection);
}

QStringList SettingsStore::imageModelOptions(const QStringList &models, const QString &selection)
{
    QStringList options;
    for (const QString &model : models) {
        if (imageFamily.match(model).hasMatch() && !datedSnapshot.match(model).hasMatch())
            options.append(model);
    }
    return withModelSelection(options.isEmpty() ? defaultImageModels : options, selection);
}

QStringList SettingsStore::withModelSelection(QStringList list, const QString &selection)
{
    // The current choice is always offered; a custom identifier comes first.
    if (!list.contains(selection))
        list.prepend(selection);
    return list;
}

bool SettingsStore::isUsableKey(const QString &key)
{
    // An empty key passes, since none_of holds for an empty range.
    return std::none_of(key.cbegin(), key.cend(),
                        [](QChar character) { return character.category() == QChar::Other_Control; });
}

QString SettingsStore::keyCheckFailureText(const APIError &error)
{
    // Every status but 401 gets the connection wording. That fits the key checks here, which let
    // only 401 and 0 through as errors.
    const bool refused = error.status == 401;
    switch (error.service) {
    case APIError::Service::OpenAI:
        return refused ? tr("OpenAI rejected this API key.")
                       : tr("Couldn't reach OpenAI. Check your connection and try again.");
    case APIError::Service::Groq:
        return refused ? tr("Groq rejected this API key.")
                       : tr("Couldn't reach Groq. Check your connection and try again.");
    }
    Q_UNREACHABLE();
    return QString();
}

void SettingsStore::setAPIKey(const QString &key)
{
    if (key == m_storedAPIKey)
        return;
    m_storedAPIKey = key;
    emit apiKeyChanged();
}

void SettingsStore::setGroqKey(const QString &key)
{
    if (key == m_storedGroqKey)
        return;
    m_storedGroqKey = key;
    emit groqKeyChanged();
}

QCoro::Task<> SettingsStore::storeKey(QString key, QString account)
{
    // A successful removal also takes the account out of the unsaved ones, which ends a warning
    // left by an earlier failed save.
    const bool stored = co_await KeyStore::writeKeychainString(key, account);
    // A removal that missed the store leaves no key in memory to warn about.
    if (stored || !key.isEmpty())
        setSaved(account, stored);
}

void SettingsStore::setSaved(const QString &account, bool saved)
{
    // The signal follows the combined state, not the single account: with both accounts unsaved,
    // saving one emits nothing, because the other still keeps keysRemembered() false.
    const bool wasRemembered = keysRemembered();
    if (saved)
        m_unsavedAccounts.remove(account);
    else
        m_unsavedAccounts.insert(account);
    if (keysRemembered() != wasRemembered)
        emit keysRememberedChanged();
}

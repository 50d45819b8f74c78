/*
 * Starts the settings store's asynchronous key and model operations for QML. Saving a key passes
 * through checked(), which turns exceptions into an optional failure, and then ends in a saved or
 * a failed signal. Removing keys and refreshing models report no outcome through this class.
 */
#include "screens/settings/SettingsTasks.h"

#include "openai/APIError.h"
#include "screens/common/StoreSingletons.h"

#include <QCoroTask>

namespace {
SettingsStore *settings() { return StoreSingletons::app()->settings(); }

// The outcome of a key check: the status of the service's refusal, or the store's own text.
struct KeyCheckFailure
{
    int status = 0;
    QString message;
};

QCoro::Task<std::optional<KeyCheckFailure>> checked(QCoro::Task<> check)
{
    try {
        co_await std::move(check);
    } catch (const APIError &error) {
        // APIError is caught before the general handler so that its status survives: it yields the
        // status with an empty message, other exceptions 0 with their text.
        co_return KeyCheckFailure{error.status, {}};
    } catch (const std::exception &error) {
        co_return KeyCheckFailure{0, QString::fromUtf8(error.what())};
    }
    co_return std::nullopt;
}
} // namespace

SettingsTasks::SettingsTasks(QObject *parent) : QObject(parent) {}

void SettingsTasks::saveAPIKey(const QString &key)
{
    // An empty optional means the key was saved. The callback is tied to this object and is
    // dropped if it is destroyed first.
    QCoro::connect(checked(settings()->saveAPIKey(key)), this, [this](const auto &failure) {
        if (failure)
            emit apiKeyFailed(failure->status, failure->message);
        else
            emit apiKeySaved();
    });
}

void SettingsTasks::saveGroqKey(const QString &key)
{
    QCoro::connect(checked(settings()->saveGroqKey(key)), this, [this](const auto &failure) {
        if (failure)
            emit groqKeyFailed(failure->status, failure->message);
        else
            emit groqKeySaved();
    });
}

void SettingsTasks::removeAPIKey()
{
    QCoro::connect(settings()->removeAPIKey(), this, [] {});
}

void SettingsTasks::removeGroqKey()
{
    QCoro::connect(settings()->removeGroqKey(), this, [] {});
}

void SettingsTasks::refreshModels()
{
    QCoro::connect(settings()->refreshModelsIfNeeded(), this, [] {});
}

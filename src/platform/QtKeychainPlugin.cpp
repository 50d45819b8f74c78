// The key store plugin: the key store's items through QtKeychain, with Qt DBus and the Secret
// Service libraries behind it, loaded only by a program that reads or writes a key (see
// core/Plugins.h).
#include "platform/KeyStore.h"
#include "platform/KeychainPlugin.h"

#include <QCoroSignal>
#include <QtPlugin>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {
// Jobs are not auto-deleted: their results are read after the coroutine resumes, which happens
// through a queued call after the job has finished, so the job must still be alive then.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
template <typename Job>
using JobOwner = std::unique_ptr<Job, DeleteLater>;

template <typename Job>
JobOwner<Job> makeJob(const QString &account)
{
    JobOwner<Job> job(new Job(KeyStore::keychainService));
    job->setAutoDelete(false);
    // Without a key store the secret must stay in memory, never in QtKeychain's plain-text file.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

// QtKeychain starts jobs from the event loop, so the job cannot finish before the await below.
QCoro::Task<QKeychain::Error> run(QKeychain::Job &job)
{
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}
} // namespace

class QtKeychainPlugin : public QObject, public KeychainPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.tovanir.chat.KeychainPlugin/1")
    Q_INTERFACES(KeychainPlugin)

public:
    QCoro::Task<std::optional<QString>> readKeychainString(QString account) override
    {
        const auto job = makeJob<QKeychain::ReadPasswordJob>(account);
        switch (co_await run(*job)) {
        case QKeychain::NoError:
            co_return job->textData();
        case QKeychain::EntryNotFound:
            co_return QString();
        default:
            co_return std::nullopt;
        }
    }

    QCoro::Task<bool> writeKeychainString(QString value, QString account) override
    {
        if (value.isEmpty()) {
            const auto job = makeJob<QKeychain::DeletePasswordJob>(account);
            const QKeychain::Error error = co_await run(*job);
            co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
        }
        const auto job = makeJob<QKeychain::WritePasswordJob>(account);
        job->setTextData(value);
        co_return co_await run(*job) == QKeychain::NoError;
    }
};

#include "QtKeychainPlugin.moc"

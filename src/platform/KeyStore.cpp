#include "platform/KeyStore.h"

#include "platform/KeychainPlugin.h"

// Without its plugin the key store cannot be asked, as on a device that has none.

QCoro::Task<std::optional<QString>> KeyStore::readKeychainString(QString account)
{
    KeychainPlugin *keychain = keychainPlugin();
    if (!keychain)
        co_return std::nullopt;
    co_return co_await keychain->readKeychainString(std::move(account));
}

QCoro::Task<bool> KeyStore::writeKeychainString(QString value, QString account)
{
    KeychainPlugin *keychain = keychainPlugin();
    if (!keychain)
        co_return false;
    co_return co_await keychain->writeKeychainString(std::move(value), std::move(account));
}

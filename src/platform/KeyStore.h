#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

// The platform's secure key store (Secret Service, Keychain or Keystore through QtKeychain).
// Each secret is an item named by the service "app.tovanir.chat" and an account. The store is
// asynchronous and may be missing or refuse access, so every operation says whether it reached
// it; nothing here ever falls back to a plain-text file. QtKeychain sits in the key store
// plugin (KeychainPlugin.h), loaded by the first call.
class KeyStore
{
public:
    static inline const QString keychainService = QStringLiteral("app.tovanir.chat");

    // The item's text: "" when the store holds no item for the account, nothing when the store
    // could not be asked (no key store on this device, access refused, or any other failure).
    static QCoro::Task<std::optional<QString>> readKeychainString(QString account);

    // Stores the value as the account's item; an empty value deletes the item. True when the
    // store now holds exactly that: the value, or no item for "".
    static QCoro::Task<bool> writeKeychainString(QString value, QString account);
};

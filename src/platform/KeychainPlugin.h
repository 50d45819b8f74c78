#pragma once

#include "core/Plugins.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The key store plugin's root object: the key store's items through QtKeychain, which talks to
// the Secret Service over D-Bus. A program loads it when it first reads or writes a key (see
// core/Plugins.h); programs call KeyStore, which goes through it. The calls mean what KeyStore's
// do.
class KeychainPlugin
{
public:
    virtual ~KeychainPlugin() = default;

    virtual QCoro::Task<std::optional<QString>> readKeychainString(QString account) = 0;
    virtual QCoro::Task<bool> writeKeychainString(QString value, QString account) = 0;
};

Q_DECLARE_INTERFACE(KeychainPlugin, "app.tovanir.chat.KeychainPlugin/1")

// The key store plugin, loaded on first use; nothing when it is missing.
inline KeychainPlugin *keychainPlugin()
{
    static KeychainPlugin *const plugin = loadPlugin<KeychainPlugin>(QLatin1StringView("tovanir-keychain"));
    return plugin;
}

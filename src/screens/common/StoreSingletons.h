#pragma once

#include "app/TovanirChatApp.h"

#include <QQmlEngine>

// The app's entry object and its four stores, found in QML by their type names (App,
// SettingsStore, ChatStore, MiniAppStore, RunStore). The host creates the TovanirChatApp and
// hands it over with setApp() before it loads any QML; the stores stay owned by C++.
namespace StoreSingletons {
void setApp(TovanirChatApp *app);
TovanirChatApp *app();
// The object for the engine, marked as owned by C++ so QML never deletes it.
QObject *handOut(QObject *object, QJSEngine *engine);
} // namespace StoreSingletons

struct AppSingleton
{
    Q_GADGET
    QML_FOREIGN(TovanirChatApp)
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON

public:
    static TovanirChatApp *create(QQmlEngine *, QJSEngine *engine)
    {
        StoreSingletons::handOut(StoreSingletons::app(), engine);
        return StoreSingletons::app();
    }
};

struct SettingsStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(SettingsStore)
    QML_NAMED_ELEMENT(SettingsStore)
    QML_SINGLETON

public:
    static SettingsStore *create(QQmlEngine *, QJSEngine *engine)
    {
        StoreSingletons::handOut(StoreSingletons::app()->settings(), engine);
        return StoreSingletons::app()->settings();
    }
};

struct ChatStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(ChatStore)
    QML_NAMED_ELEMENT(ChatStore)
    QML_SINGLETON

public:
    static ChatStore *create(QQmlEngine *, QJSEngine *engine)
    {
        StoreSingletons::handOut(StoreSingletons::app()->chat(), engine);
        return StoreSingletons::app()->chat();
    }
};

struct MiniAppStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(MiniAppStore)
    QML_NAMED_ELEMENT(MiniAppStore)
    QML_SINGLETON

public:
    static MiniAppStore *create(QQmlEngine *, QJSEngine *engine)
    {
        StoreSingletons::handOut(StoreSingletons::app()->miniApps(), engine);
        return StoreSingletons::app()->miniApps();
    }
};

struct RunStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(RunStore)
    QML_NAMED_ELEMENT(RunStore)
    QML_SINGLETON

public:
    static RunStore *create(QQmlEngine *, QJSEngine *engine)
    {
        StoreSingletons::handOut(StoreSingletons::app()->runs(), engine);
        return StoreSingletons::app()->runs();
    }
};

// The notices of replies that end in the background, as App.notifier: the screens show the
// chat or the run a notice was clicked for.
struct ReplyNotifierType
{
    Q_GADGET
    QML_FOREIGN(ReplyNotifier)
    QML_NAMED_ELEMENT(ReplyNotifier)
    QML_UNCREATABLE("The app makes the one notifier.")
};

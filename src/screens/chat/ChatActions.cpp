/*
 * Forwards QML calls to the chat and settings stores, which the constructor looks up once, and
 * runs the key removal as a task.
 */
#include "screens/chat/ChatActions.h"

#include "chat/ChatStore.h"
#include "screens/common/StoreSingletons.h"
#include "settings/SettingsStore.h"

ChatActions::ChatActions(QObject *parent)
    : QObject(parent), m_chat(StoreSingletons::app()->chat()), m_settings(StoreSingletons::app()->settings())
{
}

void ChatActions::retry() { m_chat->retry(); }

void ChatActions::newChat() { m_chat->newChat(); }

void ChatActions::updateAPIKey()
{
    // A second press while the removal runs is ignored.
    if (m_keyRemoval.isRunning())
        return;
    SettingsStore *settings = m_settings;
    m_keyRemoval = TaskHandle::launch([settings](CancelToken) { return settings->removeAPIKey(); });
}

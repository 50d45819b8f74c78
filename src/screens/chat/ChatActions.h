#pragma once

#include "core/Task.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ChatStore;
class SettingsStore;

// The chat screen's intents on the stores that QML cannot call directly.
class ChatActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ChatActions(QObject *parent = nullptr);

    Q_INVOKABLE void retry();
    Q_INVOKABLE void newChat();
    // Forgets the refused OpenAI key, which brings up the onboarding screen for a new one.
    Q_INVOKABLE void updateAPIKey();

private:
    ChatStore *m_chat;
    SettingsStore *m_settings;
    TaskHandle m_keyRemoval;
};

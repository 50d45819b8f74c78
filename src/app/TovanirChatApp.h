#pragma once

#include "app/DataDirectoryLock.h"
#include "chat/ChatStore.h"
#include "storage/SettingsStore.h"

#include <QObject>

// The program's entry object: owns the long-lived stores for the life of the process and runs
// start-up and the return to the foreground. Any host (the window or the command line) makes
// one, after which it owns the data folder.
class TovanirChatApp : public QObject
{
    Q_OBJECT

public:
    // Claims the data folder (throws DataDirectoryInUse) and creates the stores in order.
    explicit TovanirChatApp(QObject *parent = nullptr);

    SettingsStore *settings() const { return m_settings; }
    ChatStore *chat() const { return m_chat; }

    // Loads the conversation (resuming an interrupted reply), then, once per launch, deletes
    // every blob that nothing refers to any more.
    void startUp();
    // The app came back to the foreground: resume what is pending and has no running task.
    void becameActive();

private:
    void deleteUnreferencedBlobs();

    DataDirectoryLock m_lock;
    SettingsStore *m_settings;
    ChatStore *m_chat;
    bool m_cleaned = false;
};

#pragma once

#include "app/DataDirectoryLock.h"
#include "chat/ChatStore.h"
#include "miniapps/MiniAppStore.h"
#include "miniapps/RunStore.h"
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
    MiniAppStore *miniApps() const { return m_miniApps; }
    RunStore *runs() const { return m_runs; }

    // Loads the conversation and the runs of the known mini apps (resuming interrupted replies),
    // then, once per launch, deletes every blob that nothing refers to any more.
    Q_INVOKABLE void startUp();
    // The app came back to the foreground: resume what is pending and has no running task.
    Q_INVOKABLE void becameActive();

private:
    void deleteUnreferencedBlobs();

    DataDirectoryLock m_lock;
    SettingsStore *m_settings;
    ChatStore *m_chat;
    MiniAppStore *m_miniApps;
    RunStore *m_runs;
    bool m_cleaned = false;
};

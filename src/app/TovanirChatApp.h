#pragma once

#include "app/DataDirectoryLock.h"
#include "app/ReplyNotifier.h"
#include "chat/ChatStore.h"
#include "miniapps/MiniAppStore.h"
#include "miniapps/RunStore.h"
#include "settings/SettingsStore.h"

#include <QObject>

// The program's entry object: owns the long-lived stores for the life of the process and runs
// start-up and the return to the foreground. Any host (the window or the command line) makes
// one, after which it owns the data folder.
class TovanirChatApp : public QObject
{
    Q_OBJECT
    // The notices of replies that end while the window is in the background; quiet until a
    // window host gives it its window.
    Q_PROPERTY(ReplyNotifier *notifier READ notifier CONSTANT)

public:
    // Claims the data folder (throws DataDirectoryInUse) and creates the stores in order. A
    // folder that cannot be written is opened for reading only (see dataFolderProblem).
    explicit TovanirChatApp(QObject *parent = nullptr);

    // Why nothing in the data folder can be changed (it is read-only or the disk is full), for
    // the user; empty when this process owns the folder. While it is set, the stores can be
    // read but changing them would fail or, for blobs, act on a folder another process may own.
    QString dataFolderProblem() const { return m_lock.writeProblem(); }
    // What the stores report of documents that could not be read, and of their latest failed
    // saves, as texts for the user.
    QStringList documentProblems() const;
    QStringList saveProblems() const;

    SettingsStore *settings() const { return m_settings; }
    ChatStore *chat() const { return m_chat; }
    MiniAppStore *miniApps() const { return m_miniApps; }
    RunStore *runs() const { return m_runs; }
    ReplyNotifier *notifier() const { return m_notifier; }

    // Loads the conversation and the runs of the known mini apps (resuming interrupted replies),
    // then, once per launch, deletes every blob that nothing refers to any more. A blob still
    // counts as referred to while any document in the data folder names it, read by a store or
    // not (damaged copies set aside, runs of mini apps no store knows). Nothing is deleted while
    // a document could not be read, or in a data folder this process does not own.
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
    ReplyNotifier *m_notifier;
    bool m_cleaned = false;
};

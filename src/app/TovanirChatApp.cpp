#include "app/TovanirChatApp.h"

TovanirChatApp::TovanirChatApp(QObject *parent)
    : QObject(parent),
      m_settings(new SettingsStore(this)),
      m_chat(new ChatStore(m_settings, this)),
      m_miniApps(new MiniAppStore(this)),
      m_runs(new RunStore(m_settings, this))
{
}

void TovanirChatApp::startUp()
{
    m_chat->load();
    m_runs->loadRuns(m_miniApps->apps());
    if (!m_cleaned) {
        m_cleaned = true;
        deleteUnreferencedBlobs();
    }
}

void TovanirChatApp::becameActive()
{
    m_chat->resumeIfNeeded();
    m_runs->resumeAll();
}

void TovanirChatApp::deleteUnreferencedBlobs()
{
    // A document that exists but could not be read still refers to its blobs; removing them
    // would turn a damaged file into lost photos and images.
    if (m_chat->loadFailed() || m_miniApps->loadFailed() || m_runs->loadFailed())
        return;
    QSet<QString> kept;
    for (const Message &message : m_chat->messages()) {
        for (const StoredFile &file : message.files())
            kept.insert(file.name);
    }
    for (const Run &run : m_runs->runs()) {
        for (const StoredFile &file : run.allStoredFiles())
            kept.insert(file.name);
    }
    StoredFile::deleteUnreferenced(kept);
}

#include "app/TovanirChatApp.h"

TovanirChatApp::TovanirChatApp(QObject *parent)
    : QObject(parent), m_settings(new SettingsStore(this)), m_chat(new ChatStore(m_settings, this))
{
}

void TovanirChatApp::startUp()
{
    m_chat->load();
    if (!m_cleaned) {
        m_cleaned = true;
        deleteUnreferencedBlobs();
    }
}

void TovanirChatApp::becameActive() { m_chat->resumeIfNeeded(); }

void TovanirChatApp::deleteUnreferencedBlobs()
{
    // A document that exists but could not be read still refers to its blobs; removing them
    // would turn a damaged file into lost photos and images.
    if (m_chat->loadFailed())
        return;
    QSet<QString> kept;
    for (const Message &message : m_chat->messages()) {
        for (const StoredFile &file : message.files())
            kept.insert(file.name);
    }
    StoredFile::deleteUnreferenced(kept);
}

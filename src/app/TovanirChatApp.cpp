#include "app/TovanirChatApp.h"

#include "storage/DataDirectory.h"

#include <QDir>

using namespace Qt::StringLiterals;

TovanirChatApp::TovanirChatApp(QObject *parent)
    : QObject(parent),
      m_settings(new SettingsStore(this)),
      m_chat(new ChatStore(m_settings, this)),
      m_miniApps(new MiniAppStore(this)),
      m_runs(new RunStore(m_settings, this)),
      m_notifier(new ReplyNotifier(this))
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

QStringList TovanirChatApp::documentProblems() const
{
    QStringList problems;
    for (const QString &problem : {m_chat->documentProblem(), m_miniApps->documentProblem()}) {
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems + m_runs->documentProblems().values();
}

QStringList TovanirChatApp::saveProblems() const
{
    QStringList problems;
    for (const QString &problem : {m_chat->saveProblem(), m_miniApps->saveProblem(), m_runs->saveProblem()}) {
        if (!problem.isEmpty())
            problems.append(problem);
    }
    return problems;
}

void TovanirChatApp::deleteUnreferencedBlobs()
{
    // A damaged document may name its blobs in ways no search finds (a name cut short, a
    // garbled byte); removing them would turn a damaged file into lost photos and images.
    if (!dataFolderProblem().isEmpty() || !documentProblems().isEmpty())
        return;
    // The records in memory count, whose latest save may have failed.
    QSet<QString> kept;
    for (const Message &message : m_chat->messages()) {
        for (const StoredFile &file : message.files())
            kept.insert(file.name);
    }
    for (const Run &run : m_runs->runs()) {
        for (const StoredFile &file : run.allStoredFiles())
            kept.insert(file.name);
    }
    // So does every document, read by a store or not: the damaged copies set aside, the runs of
    // mini apps lost with a damaged list. Reading them all is a pass over megabytes, worth it
    // only when some blob is named by no record; a document that cannot be read at all may
    // name any blob.
    if (StoredFile::unreferencedBlobs(kept).isEmpty())
        return;
    const QStringList documents = QDir(dataDirectory()).entryList({u"*.json"_s}, QDir::Files | QDir::Hidden);
    for (const QString &name : documents) {
        const std::optional<QByteArray> document = readDocument(name);
        if (!document)
            return;
        kept.unite(StoredFile::blobNamesIn(*document));
    }
    StoredFile::deleteUnreferenced(kept);
}

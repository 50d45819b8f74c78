#include "app/DataDirectoryLock.h"

#include "storage/DataDirectory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace {
QString text(const char *english) { return QCoreApplication::translate("DataDirectoryLock", english); }

QString lockPath() { return dataDirectory() + QStringLiteral("/.lock"); }

// How long a lock file may name no owner while its owner is still writing it.
constexpr qint64 ownerWritingSeconds = 10;
} // namespace

DataDirectoryLock::DataDirectoryLock() : m_lock(std::make_unique<QLockFile>(lockPath()))
{
    // Only a dead owner makes the lock stale, however long a live one has held it.
    m_lock->setStaleLockTime(0);
    if (tryLock())
        return;
    switch (m_lock->error()) {
    case QLockFile::PermissionError:
        m_writeProblem = text("Tovanir Chat may not write to its data folder %1, so nothing can be changed. "
                              "Make the folder writable, then try again.")
                             .arg(dataDirectory());
        return;
    case QLockFile::UnknownError:
        // Creating or filling the lock file failed; a full disk is what makes that happen.
        m_writeProblem = text("Tovanir Chat couldn't write to its data folder %1; the disk may be full. "
                              "Nothing can be changed until there is space again.")
                             .arg(dataDirectory());
        return;
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    }
    qint64 pid = 0;
    QString host, application;
    m_lock->getLockInfo(&pid, &host, &application);
    throw DataDirectoryInUse(text("Another Tovanir Chat (process %1) is using the data folder %2. "
                                  "Quit it and try again.")
                                 .arg(pid)
                                 .arg(dataDirectory()));
}

bool DataDirectoryLock::tryLock()
{
    if (m_lock->tryLock(0))
        return true;
    // A lock file that names no owner was left by a process that died while writing it (a
    // file-size limit kills it there). Once nobody can still be writing it, it is taken over.
    qint64 pid = 0;
    QString host, application;
    if (m_lock->error() != QLockFile::LockFailedError || m_lock->getLockInfo(&pid, &host, &application))
        return false;
    if (QFileInfo(lockPath()).lastModified().secsTo(QDateTime::currentDateTime()) < ownerWritingSeconds)
        return false;
    return m_lock->removeStaleLockFile() && m_lock->tryLock(0);
}

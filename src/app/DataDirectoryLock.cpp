#include "app/DataDirectoryLock.h"

#include "storage/DataDirectory.h"

#include <QCoreApplication>

DataDirectoryLock::DataDirectoryLock()
    : m_lock(std::make_unique<QLockFile>(dataDirectory() + QStringLiteral("/.lock")))
{
    // Only a dead owner makes the lock stale, however long a live one has held it.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return;
    qint64 pid = 0;
    QString host, application;
    m_lock->getLockInfo(&pid, &host, &application);
    throw DataDirectoryInUse(
        QCoreApplication::translate("DataDirectoryLock",
                                    "Another Tovanir Chat (process %1) is using the data folder %2. "
                                    "Quit it and try again.")
            .arg(pid)
            .arg(dataDirectory()));
}

#pragma once

#include <QLockFile>
#include <QString>

#include <memory>
#include <stdexcept>

// The error of a data folder that another process of the app is using.
class DataDirectoryInUse : public std::runtime_error
{
public:
    explicit DataDirectoryInUse(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Claims the data folder for this process for as long as the lock lives, so two processes
// never overwrite each other's documents. A lock left by a process that died is taken over.
// A folder in which the lock cannot even be written (read-only, or a full disk) is not
// claimed: it can still be read, and writeProblem() says why it cannot be changed.
class DataDirectoryLock
{
public:
    // Throws DataDirectoryInUse when another live process holds the folder.
    DataDirectoryLock();

    // Why the folder cannot be written, for the user; empty when this process holds it.
    QString writeProblem() const { return m_writeProblem; }

private:
    bool tryLock();

    std::unique_ptr<QLockFile> m_lock;
    QString m_writeProblem;
};

#pragma once

#include <QString>

#include <stdexcept>

// The error of a data folder that another process of the app is using.
class DataDirectoryInUse : public std::runtime_error
{
public:
    explicit DataDirectoryInUse(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Claims the data folder for this process for as long as the lock lives, so two processes
// never overwrite each other's documents. The claim is the system's lock on the open lock file:
// it ends with the process however the process ends, so a lock left behind by a process that
// died is never in the way. A folder in which the lock cannot even be written (read-only, or a
// full disk) is not claimed: it can still be read, and writeProblem() says why it cannot be
// changed.
class DataDirectoryLock
{
public:
    // Throws DataDirectoryInUse when another live process holds the folder.
    DataDirectoryLock();
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock &) = delete;
    DataDirectoryLock &operator=(const DataDirectoryLock &) = delete;

    // Why the folder cannot be written, for the user; empty when this process holds it.
    QString writeProblem() const { return m_writeProblem; }

private:
    int m_descriptor = -1;
    QString m_writeProblem;
};

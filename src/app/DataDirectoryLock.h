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
class DataDirectoryLock
{
public:
    // Throws DataDirectoryInUse when another live process holds the folder.
    DataDirectoryLock();

private:
    std::unique_ptr<QLockFile> m_lock;
};

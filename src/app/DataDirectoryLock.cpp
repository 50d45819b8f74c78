#include "app/DataDirectoryLock.h"

#include "storage/DataDirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The texts are marked where they are written, so that lupdate finds them in this context.
QString text(const char *english) { return QCoreApplication::translate("DataDirectoryLock", english); }

QString lockPath() { return dataDirectory() + QStringLiteral("/.lock"); }

QString notWritableProblem()
{
    return text(QT_TRANSLATE_NOOP("DataDirectoryLock", "Tovanir Chat may not write to its data folder %1, so nothing can be changed. "
                                                       "Make the folder writable, then try again."))
        .arg(dataDirectory());
}

QString fullDiskProblem()
{
    return text(QT_TRANSLATE_NOOP("DataDirectoryLock", "Tovanir Chat couldn't write to its data folder %1; the disk may be full. "
                                                       "Nothing can be changed until there is space again."))
        .arg(dataDirectory());
}

// The owner's process id, application and host, one per line: the form the lock files of
// earlier releases hold, so that a release of each kind sees who holds the folder.
QByteArray ownerRecord()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// The process id that a held lock file names; 0 when it names none.
qint64 ownerOf(int descriptor)
{
    char record[64] = {};
    const ssize_t read = ::pread(descriptor, record, sizeof record - 1, 0);
    return read > 0 ? QByteArray(record, read).split('\n').value(0).toLongLong() : 0;
}

bool writeAll(int descriptor, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::pwrite(descriptor, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool cutAfter(int descriptor, qsizetype size)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return false;
    return status.st_size <= size || ::ftruncate(descriptor, off_t(size)) == 0;
}
} // namespace

DataDirectoryLock::DataDirectoryLock()
{
    const int descriptor = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        m_writeProblem = errno == ENOSPC || errno == EDQUOT ? fullDiskProblem() : notWritableProblem();
        return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const qint64 owner = ownerOf(descriptor);
        ::close(descriptor);
        throw DataDirectoryInUse(text(QT_TRANSLATE_NOOP("DataDirectoryLock", "Another Tovanir Chat (process %1) is using the data folder %2. "
                                                                             "Quit it and try again."))
                                     .arg(owner)
                                     .arg(dataDirectory()));
    }
    // The record only tells others who holds the folder; the claim itself never reaches the
    // disk, so it is not flushed there. It is written over the last one and the file is cut
    // only when that was longer: emptying a file that has blocks costs the file system a
    // journal entry and a flush of the new bytes when the file is closed.
    const QByteArray record = ownerRecord();
    if (!writeAll(descriptor, record) || !cutAfter(descriptor, record.size())) {
        ::close(descriptor);
        m_writeProblem = fullDiskProblem();
        return;
    }
    m_descriptor = descriptor;
}

DataDirectoryLock::~DataDirectoryLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

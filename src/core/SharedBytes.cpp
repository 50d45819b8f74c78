#include "core/SharedBytes.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

std::optional<SharedBytes> SharedBytes::openFile(const QString &path, QString *error)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file->errorString();
        return std::nullopt;
    }
    SharedBytes bytes;
    bytes.m_size = file->size();
    bytes.m_file = std::move(file);
    return bytes;
}

bool SharedBytes::copyTo(char *destination) const
{
    if (!m_file) {
        std::memcpy(destination, m_bytes.constData(), size_t(m_size));
        return true;
    }
    // By offset, so that copies of these bytes never share a file position.
    for (qsizetype done = 0; done < m_size;) {
        const ssize_t read = ::pread(m_file->handle(), destination + done, size_t(m_size - done), off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        done += read;
    }
    return true;
}

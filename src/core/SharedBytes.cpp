#include "core/SharedBytes.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A descriptor rather than a QFile: the bytes are read on whichever thread writes the request,
// and may be let go on another.
struct SharedBytes::OpenFile
{
    explicit OpenFile(int descriptor) : descriptor(descriptor) {}
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile() { ::close(descriptor); }

    const int descriptor;
};

std::optional<SharedBytes> SharedBytes::openFile(const QString &path, QString *error)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        if (error)
            *error = qt_error_string(errno);
        return std::nullopt;
    }
    auto file = std::make_shared<const OpenFile>(descriptor);
    struct stat status
    {};
    if (::fstat(descriptor, &status) != 0) {
        if (error)
            *error = qt_error_string(errno);
        return std::nullopt;
    }
    // A device or a pipe would be read forever, or differently each time.
    if (!S_ISREG(status.st_mode)) {
        if (error)
            *error = QStringLiteral("Not a regular file.");
        return std::nullopt;
    }
    SharedBytes bytes;
    bytes.m_size = qsizetype(status.st_size);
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
        const ssize_t read = ::pread(m_file->descriptor, destination + done, size_t(m_size - done), off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        done += read;
    }
    return true;
}

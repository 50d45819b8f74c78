#include "core/SharedBytes.h"

#include <QFile>

#include <cerrno>

#include <sys/mman.h>

struct SharedBytes::Mapping
{
    Mapping(void *address, size_t size) : address(address), size(size) {}
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;
    ~Mapping() { munmap(address, size); }

    void *const address;
    const size_t size;
};

std::optional<SharedBytes> SharedBytes::mapFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    const qint64 size = file.size();
    if (size == 0)
        return SharedBytes();
    // The pages are read in at once: the bytes are about to be read through.
    void *address = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
    if (address == MAP_FAILED) {
        if (error)
            *error = qt_error_string(errno);
        return std::nullopt;
    }
    SharedBytes bytes;
    bytes.m_mapping = std::make_shared<const Mapping>(address, size_t(size));
    bytes.m_bytes = QByteArray::fromRawData(static_cast<const char *>(address), qsizetype(size));
    return bytes;
}

#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// Bytes held in memory or in a file, shared when copied. A request carries every photo of a
// conversation: read from its file straight into the request's own buffer when the request is
// written, a photo needs no memory of its own, which a one-shot process pays for page by page.
class SharedBytes
{
public:
    SharedBytes() = default;
    SharedBytes(QByteArray bytes) : m_bytes(std::move(bytes)), m_size(m_bytes.size()) {}

    // The file, opened now and read when the bytes are copied; nothing when it cannot be
    // opened, with the reason (in the system's words) in error. Its size is taken now.
    static std::optional<SharedBytes> openFile(const QString &path, QString *error = nullptr);

    qsizetype size() const { return m_size; }

    // Writes the size() bytes to the destination. False when a file could not be read whole:
    // cut short since it was opened, or an error of the device.
    bool copyTo(char *destination) const;

private:
    struct OpenFile;

    QByteArray m_bytes;
    std::shared_ptr<const OpenFile> m_file;
    qsizetype m_size = 0;
};

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

// Bytes held in memory or mapped read-only from a file, shared when copied. A request carries
// every photo of a conversation: mapping them from their files costs neither a copy nor fresh
// memory, which a one-shot process pays for page by page.
class SharedBytes
{
public:
    SharedBytes() = default;
    SharedBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // The whole file, mapped; nothing when it cannot be opened or mapped, with the reason (in
    // the system's words) in error. Only for a file that is never changed in place (it may be
    // replaced or deleted): a file cut short under a mapping would fault its reader.
    static std::optional<SharedBytes> mapFile(const QString &path, QString *error = nullptr);

    QByteArrayView view() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    struct Mapping;

    // Over the mapping's memory when there is one.
    QByteArray m_bytes;
    std::shared_ptr<const Mapping> m_mapping;
};

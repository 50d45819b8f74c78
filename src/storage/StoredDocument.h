#pragma once

#include "storage/DataDirectory.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One store's JSON document in the data folder, read once and then written whole after each
// change. A document that exists but cannot be read or decoded is damaged: its store starts
// empty and tells the user, and the file stays as it is until the first write, which moves it
// aside under a name that says so (setDamagedDocumentAside) before writing the new one. So a
// damaged document is never written over, and whatever it still holds can be recovered.
class StoredDocument
{
public:
    StoredDocument() = default;
    explicit StoredDocument(QString fileName) : m_fileName(std::move(fileName)) {}

    QString fileName() const { return m_fileName; }

    // Reads and decodes the document with decode (a JsonReader::decode function). Nothing when
    // it is missing, or when it is damaged, which isDamaged() then tells.
    template <typename Value>
    std::optional<Value> load(std::optional<Value> (*decode)(QByteArrayView))
    {
        const std::optional<QByteArray> bytes = readDocument(m_fileName);
        std::optional<Value> value = bytes ? decode(*bytes) : std::nullopt;
        m_damaged = !value && documentExists(m_fileName);
        return value;
    }
    // The last load found the file but could not use it, and it has not been moved aside yet.
    bool isDamaged() const { return m_damaged; }

    // Writes the document, first moving a damaged one aside. The reason when either failed, in
    // which case the file on disk is unchanged; nothing when the document was written.
    std::optional<QString> save(const QByteArray &json);
    // Deletes the document; a damaged one is moved aside instead.
    void remove();

private:
    QString m_fileName;
    bool m_damaged = false;
};

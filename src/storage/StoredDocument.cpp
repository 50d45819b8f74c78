#include "storage/StoredDocument.h"

#include "storage/DataDirectory.h"

std::optional<QString> StoredDocument::save(const QByteArray &json)
{
    if (m_damaged) {
        if (std::optional<QString> failure = setDamagedDocumentAside(m_fileName))
            return failure;
        m_damaged = false;
    }
    return writeDocument(json, m_fileName);
}

void StoredDocument::remove()
{
    if (!m_damaged) {
        removeDocument(m_fileName);
        return;
    }
    // Deleting it would lose whatever it still holds; a failed move leaves it in place.
    if (!setDamagedDocumentAside(m_fileName))
        m_damaged = false;
}

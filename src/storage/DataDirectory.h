#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The app's data folder ("TovanirChat" in the user's data location) and the blob folder inside
// it. Each is resolved and created on first use and then fixed for the process.
QString dataDirectory();
QString blobDirectory();

// Writes the document atomically to the named file in the data folder. A failed write is
// ignored: the previous file stays in place and the caller's state stays in memory.
void writeDocument(const QByteArray &json, const QString &fileName);
// The named document's bytes, or nothing when it is missing or unreadable.
std::optional<QByteArray> readDocument(const QString &fileName);
// Deletes the named document; errors (such as no such file) are ignored.
void removeDocument(const QString &fileName);

// Writes bytes atomically; false when the write failed, and then nothing is left behind.
bool writeFileAtomically(const QString &path, const QByteArray &bytes);

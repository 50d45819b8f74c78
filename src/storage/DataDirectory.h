#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The app's data folder ("TovanirChat" in the user's data location) and the blob folder inside
// it. Each is resolved and created on first use and then fixed for the process.
QString dataDirectory();
QString blobDirectory();

// Writes the document atomically to the named file in the data folder. When the write fails,
// the previous file stays in place and the reason is returned (in the system's words); nothing
// when it succeeded.
std::optional<QString> writeDocument(const QByteArray &json, const QString &fileName);
// The named document's bytes, or nothing when it is missing or unreadable.
std::optional<QByteArray> readDocument(const QString &fileName);
bool documentExists(const QString &fileName);
// Deletes the named document; errors (such as no such file) are ignored.
void removeDocument(const QString &fileName);
// Moves the named document aside, to a name in the same folder that says it is damaged and
// when it was moved ("conversation.damaged-2026-12-16T14-35-08.json"), so that nothing is
// written over it. The reason when it could not be moved; nothing when it was.
std::optional<QString> setDamagedDocumentAside(const QString &fileName);

// Writes bytes atomically. When the write fails nothing is left behind and the reason is
// returned; nothing when it succeeded.
std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes);

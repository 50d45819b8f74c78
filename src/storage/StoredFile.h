#pragma once

#include "core/SharedBytes.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

class JsonReader;
class JsonWriter;

// The error of a blob that could not be written or read.
class BlobError : public std::runtime_error
{
public:
    explicit BlobError(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    // Why, in the system's words ("No space left on device").
    QString reason() const { return QString::fromStdString(what()); }
};

// A reference to one blob in the blob directory. Records never embed bulky content; they hold
// one of these. The name is the blob's identity and is never reused. Only a name of the form
// save() gives (isBlobName) is ever used as a file name: documents naming anything else, such
// as a path, do not decode, and no blob operation follows such a name.
struct StoredFile
{
    QString name;
    QString mimeType;

    // Writes the bytes atomically under a new name; throws BlobError when the write fails, in
    // which case nothing is left behind.
    static StoredFile save(const QByteArray &bytes, const QString &mimeType);
    // Deletes each file's blob in order; a failure on one file does not stop the others.
    static void deleteFiles(const QList<StoredFile> &files);
    // Deletes every blob whose name is not kept. Deletes nothing when the folder cannot be listed.
    static void deleteUnreferenced(const QSet<QString> &keptNames);
    // The names of the blobs deleteUnreferenced would delete now.
    static QStringList unreferencedBlobs(const QSet<QString> &keptNames);

    // A name save() makes: an upper-case UUID, a full stop and an extension fileExtension gives.
    static bool isBlobName(QStringView name);
    // Every blob name that occurs in the text, whatever its surroundings: the names a document
    // refers to even when it no longer decodes.
    static QSet<QString> blobNamesIn(QByteArrayView text);

    QString path() const;
    QUrl url() const;
    // Reads the whole blob; throws BlobError when it is missing or unreadable.
    QByteArray data() const;
    // The whole blob, its file opened now and read only where the bytes are written out (into
    // a request's body); throws BlobError when it is missing or cannot be opened.
    SharedBytes openedData() const;

    void write(JsonWriter &json) const;
    // Fails the reader when a key is missing or the name is not a blob name.
    static std::optional<StoredFile> read(JsonReader &json);

    friend bool operator==(const StoredFile &, const StoredFile &) = default;
};

inline size_t qHash(const StoredFile &file, size_t seed = 0) noexcept
{
    return qHashMulti(seed, file.name, file.mimeType);
}

// The extension a blob of this MIME type is named with; "bin" for anything not listed.
QString fileExtension(const QString &mimeType);

#pragma once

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
    using std::runtime_error::runtime_error;
};

// A reference to one blob in the blob directory. Records never embed bulky content; they hold
// one of these. The name is the blob's identity and is never reused.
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

    QString path() const;
    QUrl url() const;
    // Reads the whole blob; throws BlobError when it is missing or unreadable.
    QByteArray data() const;

    void write(JsonWriter &json) const;
    static std::optional<StoredFile> read(JsonReader &json);

    friend bool operator==(const StoredFile &, const StoredFile &) = default;
};

inline size_t qHash(const StoredFile &file, size_t seed = 0) noexcept
{
    return qHashMulti(seed, file.name, file.mimeType);
}

// The extension a blob of this MIME type is named with; "bin" for anything not listed.
QString fileExtension(const QString &mimeType);

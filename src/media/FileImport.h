#pragma once

#include "storage/StoredFile.h"

#include <QString>
#include <QUuid>

#include <exception>
#include <optional>

// One file or photo picked for a mini-app run: its text inline for text files, otherwise a
// blob. Reading always sets exactly one of stored and text.
struct PickedFile
{
    QUuid id;
    QString name;
    QString mimeType;
    std::optional<StoredFile> stored;
    std::optional<QString> text;

    void write(JsonWriter &json) const;
    static std::optional<PickedFile> read(JsonReader &json);

    friend bool operator==(const PickedFile &, const PickedFile &) = default;
};

size_t qHash(const PickedFile &file, size_t seed = 0) noexcept;

// Why a picked file could not be imported. The run screen words it with text().
class FileReadingError : public std::exception
{
public:
    enum class Kind {
        TooLarge,
        Unreadable
    };

    explicit FileReadingError(Kind kind) : kind(kind) {}

    Kind kind;

    // "That file is too large: 25 MB at most." or "Couldn't read that file."
    QString text() const;
    const char *what() const noexcept override;

    friend bool operator==(const FileReadingError &a, const FileReadingError &b) { return a.kind == b.kind; }
};

// Non-image files above this many bytes are refused; images are reduced instead.
inline constexpr qint64 pickedFileSizeLimit = 25 * 1024 * 1024;

// Whether the file's name says it is an image: its extension names an image type. The content
// is not read.
bool namesImage(const QString &path);

// Imports the file at the path: images through storeImage, text files decoded inline, anything
// else copied into the blob store. Anything but a regular file (a device, a pipe, a folder) is
// unreadable at once. Throws FileReadingError, or BlobError when the blob write fails.
// Synchronous and reentrant; callers run it off the main thread.
PickedFile readFile(const QString &path);
// Imports image bytes under the given display name (kept as it is, even when the content is
// re-encoded). Throws FileReadingError::Unreadable or BlobError.
PickedFile readImage(const QByteArray &bytes, const QString &name);

#pragma once

#include "storage/StoredFile.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QString>

#include <exception>
#include <optional>

// The error of image preparation: the bytes are not an image we can decode, or the prepared
// image could not be encoded. Callers word it for the user ("Couldn't read that photo.").
class ImageError : public std::exception
{
public:
    enum class Kind {
        Unreadable
    };

    explicit ImageError(Kind kind) : kind(kind) {}

    Kind kind;

    const char *what() const noexcept override { return "unreadable image"; }
};

// An image ready for the blob store and the model: JPEG or PNG bytes, reduced, upright and
// without any of the source file's metadata.
struct PreparedImage
{
    QByteArray bytes;
    // "image/jpeg" or "image/png".
    QString mimeType;
};

// Longest side of a prepared image; smaller images keep their size.
inline constexpr int preparedImageMaxPixelSize = 2048;
// JPEG quality of a prepared image, on Qt's 0 to 100 scale.
inline constexpr int preparedImageJpegQuality = 88;

// Decodes the first frame (of a HEIC photo, its primary image), applies the recorded
// orientation, fits the longer side into 2048 pixels and re-encodes: JPEG input stays JPEG,
// anything else becomes PNG when it has transparent pixels and JPEG otherwise. Throws
// ImageError. Reentrant; callers run it off the main thread.
PreparedImage prepareImage(const QByteArray &bytes);

// True when the image has an alpha channel and at least one pixel that is not fully opaque.
bool hasTransparency(const QImage &image);

// Prepares the bytes and saves the result as a new blob. Throws ImageError when preparation
// fails and BlobError when the write fails (then no blob is left behind).
StoredFile storeImage(const QByteArray &bytes);

// The stored image decoded for display, upright, with its longer side fitted into
// maxPixelSize when one is given (never enlarged); nothing when the blob is missing or does
// not decode. Decodes on a worker thread; repeated loads of the same blob at the same size
// come from a process-wide cache. Never throws.
QCoro::Task<std::optional<QImage>> loadImage(StoredFile file, std::optional<int> maxPixelSize = std::nullopt);

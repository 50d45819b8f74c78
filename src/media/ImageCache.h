#pragma once

#include "storage/StoredFile.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

// The process-wide cache of images decoded for display, bounded by the bytes of their pixels:
// a few full-size photos weigh as much as many thumbnails. Loads run on worker threads, so every
// access takes the lock; a lookup hands out a copy that shares the cached pixels.
class ImageCache
{
public:
    static constexpr qsizetype capacityBytes = 48 * 1024 * 1024;

    // Made on first use and kept for the life of the process.
    static ImageCache &shared();

    // The blob's name, "@", and the requested maximum pixel size, or 0 when there is none: the
    // same blob shown at two sizes has two entries.
    static QString key(const StoredFile &file, std::optional<int> maxPixelSize);

    std::optional<QImage> find(const QString &key);
    // Replaces any entry under the key; the least recently used entries go when the pixels
    // would pass the capacity. An image larger than the capacity is not kept.
    void insert(const QString &key, const QImage &image);

private:
    ImageCache();

    QMutex m_mutex;
    QCache<QString, QImage> m_images;
};

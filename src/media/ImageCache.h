#pragma once

#include "storage/StoredFile.h"

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

// The process-wide cache of images decoded for display. Loads run on worker threads, so every
// access takes the lock; a lookup hands out a copy that shares the cached pixels.
class ImageCache
{
public:
    static constexpr int capacity = 80;

    // Made on first use and kept for the life of the process.
    static ImageCache &shared();

    // The blob's name, "@", and the requested maximum pixel size, or 0 when there is none: the
    // same blob shown at two sizes has two entries.
    static QString key(const StoredFile &file, std::optional<int> maxPixelSize);

    std::optional<QImage> find(const QString &key);
    // Replaces any entry under the key; the least recently used entry goes when full.
    void insert(const QString &key, const QImage &image);

private:
    ImageCache();

    QMutex m_mutex;
    QCache<QString, QImage> m_images;
};

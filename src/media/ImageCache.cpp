/*
 * Looks up and stores decoded images under string keys in a QCache that counts kilobytes, with one
 * mutex held for the whole of each call.
 */
#include "media/ImageCache.h"

#include <QMutexLocker>

#include <algorithm>

namespace {
// The cache counts in kilobytes, which an int holds for any image.
qsizetype kilobytes(qsizetype bytes) { return (bytes + 1023) / 1024; }
} // namespace

ImageCache::ImageCache() : m_images(kilobytes(capacityBytes)) {}

ImageCache &ImageCache::shared()
{
    static ImageCache cache;
    return cache;
}

QString ImageCache::key(const StoredFile &file, std::optional<int> maxPixelSize)
{
    return file.name + u'@' + QString::number(maxPixelSize.value_or(0));
}

std::optional<QImage> ImageCache::find(const QString &key)
{
    const QMutexLocker locker(&m_mutex);
    // The pointer belongs to the cache, so the image is copied out before the lock goes.
    if (const QImage *image = m_images.object(key))
        return *image;
    return std::nullopt;
}

void ImageCache::insert(const QString &key, const QImage &image)
{
    const QMutexLocker locker(&m_mutex);
    // The cache owns the heap copy. An image of 1025 bytes costs 2, an empty one still 1.
    m_images.insert(key, new QImage(image), std::max<qsizetype>(1, kilobytes(image.sizeInBytes())));
}

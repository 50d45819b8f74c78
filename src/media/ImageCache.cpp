#include "media/ImageCache.h"

#include <QMutexLocker>

ImageCache::ImageCache() : m_images(capacity) {}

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
    if (const QImage *image = m_images.object(key))
        return *image;
    return std::nullopt;
}

void ImageCache::insert(const QString &key, const QImage &image)
{
    const QMutexLocker locker(&m_mutex);
    // Every entry costs 1, so the cache's cost limit is its entry limit.
    m_images.insert(key, new QImage(image), 1);
}

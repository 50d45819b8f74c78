/*
 * Builds the addresses of stored images and gives the engine the provider that answers them.
 */
#include "screens/common/StoredImages.h"

#include "screens/common/StoredImageProvider.h"

#include <QQmlEngine>

using namespace Qt::StringLiterals;

StoredImages *StoredImages::create(QQmlEngine *engine, QJSEngine *)
{
    // The engine owns the provider it is given.
    if (!engine->imageProvider(StoredImageProvider::id))
        engine->addImageProvider(StoredImageProvider::id, new StoredImageProvider);
    return new StoredImages;
}

QUrl StoredImages::source(const QString &fileName, int maxPixelSize) const
{
    if (fileName.isEmpty())
        return {};
    return QUrl(u"image://%1/%2/%3"_s.arg(StoredImageProvider::id).arg(qMax(0, maxPixelSize)).arg(fileName));
}

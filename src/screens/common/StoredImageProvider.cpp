#include "screens/common/StoredImageProvider.h"

#include "media/ImageProcessing.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

class StoredImageResponse : public QQuickImageResponse
{
public:
    StoredImageResponse(StoredFile file, std::optional<int> maxPixelSize)
    {
        // Started from this response's own (the image reader's) event loop, so that finished()
        // is emitted only after the reader has connected to it, even on a cache hit.
        QMetaObject::invokeMethod(
            this, [this, file = std::move(file), maxPixelSize] { load(file, maxPixelSize); },
            Qt::QueuedConnection);
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override { return m_error; }

private:
    // The image reader may delete a cancelled response while its image is still decoding, so
    // the load looks at the response again only when it is still there.
    QCoro::Task<> load(StoredFile file, std::optional<int> maxPixelSize)
    {
        const QPointer<StoredImageResponse> self(this);
        std::optional<QImage> image = co_await loadImage(file, maxPixelSize);
        if (!self)
            co_return;
        if (image)
            m_image = *image;
        else
            m_error = u"The image could not be read."_s;
        emit finished();
    }

    QImage m_image;
    QString m_error;
};

class RefusedResponse : public QQuickImageResponse
{
public:
    RefusedResponse()
    {
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }
    QQuickTextureFactory *textureFactory() const override { return nullptr; }
    QString errorString() const override { return u"Not a stored image."_s; }
};

// Blob names are a UUID and an extension; anything that could leave the blob folder is refused.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\');
}

} // namespace

QQuickImageResponse *StoredImageProvider::requestImageResponse(const QString &id, const QSize &)
{
    const qsizetype slash = id.indexOf(u'/');
    bool isNumber = false;
    const int maxPixelSize = id.left(slash).toInt(&isNumber);
    const QString name = id.mid(slash + 1);
    if (slash < 0 || !isNumber || maxPixelSize < 0 || !isPlainFileName(name))
        return new RefusedResponse;
    return new StoredImageResponse(StoredFile{name, {}},
                                   maxPixelSize > 0 ? std::optional(maxPixelSize) : std::nullopt);
}

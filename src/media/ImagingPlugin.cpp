// The image plugin: image preparation and display, with Qt Gui and the image codecs behind them,
// loaded only by a program that handles images (see core/Plugins.h).
#include "media/ImagePlugin.h"

#include <QtPlugin>

class ImagingPlugin : public QObject, public ImagePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.tovanir.chat.ImagePlugin/1")
    Q_INTERFACES(ImagePlugin)

public:
    PreparedImage prepareImage(const QByteArray &bytes) override { return ::prepareImage(bytes); }
    bool hasTransparency(const QImage &image) override { return ::hasTransparency(image); }
    StoredFile storeImage(const QByteArray &bytes) override { return ::storeImage(bytes); }
    QCoro::Task<std::optional<QImage>> loadImage(StoredFile file, std::optional<int> maxPixelSize) override
    {
        return ::loadImage(std::move(file), maxPixelSize);
    }
};

#include "ImagingPlugin.moc"

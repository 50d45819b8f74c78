#pragma once

#include "core/Plugins.h"
#include "media/ImageProcessing.h"

#include <QObject>

// The image plugin's root object: the functions of ImageProcessing.h, built with Qt Gui and the
// image codecs into a plugin that a program loads when it first prepares or shows an image (see
// core/Plugins.h). Programs call the free functions, which go through it.
class ImagePlugin
{
public:
    virtual ~ImagePlugin() = default;

    virtual PreparedImage prepareImage(const QByteArray &bytes) = 0;
    virtual bool hasTransparency(const QImage &image) = 0;
    virtual StoredFile storeImage(const QByteArray &bytes) = 0;
    virtual QCoro::Task<std::optional<QImage>> loadImage(StoredFile file, std::optional<int> maxPixelSize) = 0;
};

Q_DECLARE_INTERFACE(ImagePlugin, "app.tovanir.chat.ImagePlugin/1")

// The image plugin, loaded on first use; nothing when it is missing.
inline ImagePlugin *imagePlugin()
{
    static ImagePlugin *const plugin = loadPlugin<ImagePlugin>(QLatin1StringView("tovanir-imaging"));
    return plugin;
}

// loadImage as programs call it, through the image plugin (see ImageFunctions.cpp).
#include "media/ImagePlugin.h"

QCoro::Task<std::optional<QImage>> loadImage(StoredFile file, std::optional<int> maxPixelSize)
{
    ImagePlugin *plugin = imagePlugin();
    if (!plugin)
        co_return std::nullopt;
    co_return co_await plugin->loadImage(std::move(file), maxPixelSize);
}

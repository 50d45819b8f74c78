// The image functions as programs call them: each goes through the image plugin, which holds
// their implementation (ImageProcessing.cpp) with Qt Gui and the image codecs. loadImage is in
// ImageLoading.cpp, apart, because it handles QImage values: a program that only prepares
// images (the command line) then needs no Qt Gui of its own.
#include "media/ImagePlugin.h"

namespace {
// A missing plugin reads as an image that cannot be read, the error every caller handles.
ImagePlugin &images()
{
    ImagePlugin *plugin = imagePlugin();
    if (!plugin)
        throw ImageError(ImageError::Kind::Unreadable);
    return *plugin;
}
} // namespace

PreparedImage prepareImage(const QByteArray &bytes) { return images().prepareImage(bytes); }

bool hasTransparency(const QImage &image) { return images().hasTransparency(image); }

StoredFile storeImage(const QByteArray &bytes) { return images().storeImage(bytes); }

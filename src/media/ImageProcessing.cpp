#include "media/ImageProcessing.h"

#include "core/Task.h"

#include "media/HeifImage.h"
#include "media/ImageCache.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void throwUnreadable() { throw ImageError(ImageError::Kind::Unreadable); }

// Fits the longer side into maxPixelSize, keeping the aspect ratio; never enlarges.
QSize fittedSize(QSize size, int maxPixelSize)
{
    const int longerSide = qMax(size.width(), size.height());
    if (longerSide <= maxPixelSize)
        return size;
    const double factor = double(maxPixelSize) / longerSide;
    return {qMax(1, qRound(size.width() * factor)), qMax(1, qRound(size.height() * factor))};
}

// Asking for the reduced size before reading lets the JPEG reader decode straight at a
// fraction of the full size instead of decoding every pixel and shrinking afterwards. The
// reader scales before it applies the orientation, so the size is taken in the stored frame;
// fitting the longer side gives the same result in both frames.
void limitDecodedSize(QImageReader &reader, QSize storedSize, int maxPixelSize)
{
    const QSize fitted = fittedSize(storedSize, maxPixelSize);
    if (fitted != storedSize)
        reader.setScaledSize(fitted);
}

// The prepared file carries no colour profile, and an untagged file is read as sRGB, so
// pixels decoded in another space (a wide-gamut camera photo) are converted rather than
// left to be shown with the wrong colours.
void convertToSRgb(QImage &image)
{
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
}

// Writes the pixels and nothing else. Qt's encoders also write an image's text entries (JPEG
// comments, PNG text chunks), colour profile and resolution, which the decoder filled in from
// the source file; a bare image over the same pixel buffer has none of them and costs no copy.
QByteArray encodePixels(const QImage &image, const char *format, int quality = -1)
{
    QImage bare(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    bare.setColorTable(image.colorTable());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(bare))
        throwUnreadable();
    return bytes;
}

// libheif decodes at full size only, so the photo is reduced after decoding.
QImage decodeHeif(const QByteArray &bytes)
{
    std::optional<QImage> image = decodeHeifImage(bytes);
    if (!image)
        throwUnreadable();
    const QSize fitted = fittedSize(image->size(), preparedImageMaxPixelSize);
    return fitted == image->size() ? *image : image->scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> decodeForDisplay(const QString &path, std::optional<int> maxPixelSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (maxPixelSize) {
        const QSize storedSize = reader.size();
        if (!storedSize.isEmpty())
            limitDecodedSize(reader, storedSize, *maxPixelSize);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

PreparedImage prepareImage(const QByteArray &bytes)
{
    QImage image;
    bool sourceIsJpeg = false;
    if (isHeifImage(bytes)) {
        image = decodeHeif(bytes);
    } else {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        QImageReader reader(&source);
        reader.setAutoTransform(true);

        // The size comes from the header alone; bytes no reader recognises have none.
        const QSize storedSize = reader.size();
        if (storedSize.isEmpty())
            throwUnreadable();
        sourceIsJpeg = reader.format() == "jpeg";
        limitDecodedSize(reader, storedSize, preparedImageMaxPixelSize);

        // read() takes the first frame of an animation and applies the recorded orientation.
        image = reader.read();
        if (image.isNull())
            throwUnreadable();
    }
    convertToSRgb(image);

    if (!sourceIsJpeg && hasTransparency(image))
        return {encodePixels(image, "png"), u"image/png"_s};
    return {encodePixels(image, "jpeg", preparedImageJpegQuality), u"image/jpeg"_s};
}

bool hasTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return false;
    // Alpha is judged at 8 bits, as drawn into an ARGB bitmap; both 32-bit ARGB formats
    // already hold it in each pixel's top byte.
    const QImage argb = image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Without pixels to look at, keeping the alpha channel is the choice that loses nothing.
    if (argb.isNull())
        return true;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        // One AND over the row (which the compiler vectorises) instead of a test per pixel.
        QRgb combined = 0xffffffff;
        for (int x = 0; x < argb.width(); ++x)
            combined &= pixels[x];
        if (qAlpha(combined) != 255)
            return true;
    }
    return false;
}

StoredFile storeImage(const QByteArray &bytes)
{
    const PreparedImage prepared = prepareImage(bytes);
    return StoredFile::save(prepared.bytes, prepared.mimeType);
}

QCoro::Task<std::optional<QImage>> loadImage(StoredFile file, std::optional<int> maxPixelSize)
{
    ImageCache &cache = ImageCache::shared();
    const QString key = ImageCache::key(file, maxPixelSize);
    if (std::optional<QImage> cached = cache.find(key))
        co_return cached;

    auto decode = [path = file.path(), maxPixelSize] { return decodeForDisplay(path, maxPixelSize); };
    std::optional<QImage> image = co_await runInBackground(std::move(decode));
    // A failure is not kept, so the next load of a blob that turns up later tries again.
    if (image)
        cache.insert(key, *image);
    co_return image;
}

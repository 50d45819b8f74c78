/*
 * Checks the path an image takes: prepareImage turns source bytes into an upright, size-limited
 * JPEG or PNG, storeImage saves that result as a blob, and loadImage decodes a blob at a requested
 * size through a cache. Sources come from ImageFixtures and the small painters here; results are
 * examined as decoded pixels and as raw JPEG segments or PNG chunks. No init() clears blobs
 * between tests, so the failure tests compare blob lists before and after instead of expecting an
 * empty directory.
 */
#include "FileSizeLimit.h"
#include "ImageFixtures.h"
#include "TestEnvironment.h"
#include "media/ImageCache.h"
#include "media/ImageProcessing.h"
#include "storage/DataDirectory.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace ImageFixtures;

namespace {
const QString jpegType = u"image/jpeg"_s;
const QString pngType = u"image/png"_s;
// The two colours differ by 190 in their red and blue channels, so the tolerance of 40 used below
// cannot take one for the other.
const QRgb red = qRgb(220, 30, 30);
const QRgb blue = qRgb(30, 30, 220);

// Text that the source files carry as metadata (a JPEG comment, a PNG text chunk).
constexpr char cameraText[] = "Taken with the test camera at home";

QImage tagged(QImage image)
{
    image.setText(u"Description"_s, QString::fromLatin1(cameraText));
    return image;
}

// A logo: opaque in the middle, fully transparent in its four corners.
QImage logo(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(qRgba(20, 120, 200, 255));
    // An eighth of the shorter side: 32 pixels for 512 by 256, 100 for 2400 by 800. When that last
    // one is scaled to 2048 wide, the corner still spans about 85 pixels, so its outermost pixel
    // stays fully clear.
    const int corner = qMin(size.width(), size.height()) / 8;
    for (int y : {0, size.height() - corner}) {
        for (int x : {0, size.width() - corner}) {
            for (int row = y; row < y + corner; ++row) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(row)) + x;
                std::fill(line, line + corner, qRgba(0, 0, 0, 0));
            }
        }
    }
    return image;
}

// Red on the left, blue on the right, as the sensor stored it.
QImage halves(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(blue);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + size.width() / 2, red);
    }
    return image;
}

// Each colour channel must be within the tolerance, bounds included; alpha is ignored. A tolerance
// of 0 asks for the same colour.
bool isNear(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance
        && qAbs(qGreen(actual) - qGreen(expected)) <= tolerance
        && qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// The markers of a JPEG's segments up to the start of the scan, where all metadata lives.
QList<quint8> jpegMarkers(const QByteArray &jpeg)
{
    QList<quint8> markers;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xff) {
        const quint8 marker = quint8(jpeg[at + 1]);
        markers << marker;
        // Compressed scan data follows this segment and carries no length, so the walk cannot go
        // on.
        if (marker == 0xda)
            break;
        // The stored length includes its own two bytes but not the two of the marker. The Exif
        // segment made by withExifOrientation says 34 and starts at 2, so the next segment is at
        // 38.
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    return markers;
}

// The 64 values of the JPEG's first quantisation table, in file (zig-zag) order.
QList<int> firstQuantisationTable(const QByteArray &jpeg)
{
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xff) {
        if (quint8(jpeg[at + 1]) == 0xdb) {
            QList<int> values;
            // After the four bytes of marker and length comes one byte for precision and table
            // number, so the values start at offset 5. They are read as one byte each, the 8-bit
            // form of the table.
            for (int i = 0; i < 64; ++i)
                values << quint8(jpeg[at + 5 + i]);
            return values;
        }
        at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
    }
    return {};
}

QList<QByteArray> pngChunkTypes(const QByteArray &png)
{
    QList<QByteArray> types;
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        types << png.mid(at + 4, 4);
        // A chunk is length, type, data and checksum, and the length covers just the data. The
        // header chunk holds 13 bytes, so it spans 25 and the next chunk starts at 8 + 25 = 33.
        at += 12 + qFromBigEndian<quint32>(png.constData() + at);
    }
    return types;
}

// The buffer has no file name, so the format is found from the bytes themselves, independent of
// the MIME type under test.
QByteArray formatOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

QStringList blobNames() { return QDir(blobDirectory()).entryList(QDir::Files); }

} // namespace

class ImageProcessingTest : public QObject
{
    Q_OBJECT

private slots:
    void prepareImage_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("mimeType");

        // The longer side is held to 2048: 3024 × 2048 / 4032 = 1536. The same bytes serve the
        // sideways row, where a quarter turn swaps the two sides.
        const QByteArray camera = encode(tagged(photoLike({4032, 3024})), "jpeg", 92);
        QTest::newRow("camera JPEG") << camera << QSize(2048, 1536) << jpegType;
        QTest::newRow("camera JPEG stored sideways")
            << withExifOrientation(camera, 6) << QSize(1536, 2048) << jpegType;
        QTest::newRow("small JPEG keeps its size")
            << encode(tagged(photoLike({1200, 800})), "jpeg", 95) << QSize(1200, 800) << jpegType;
        QTest::newRow("PNG screenshot without alpha")
            << encode(tagged(photoLike({800, 600})), "png") << QSize(800, 600) << jpegType;
        QTest::newRow("PNG logo with transparent corners")
            << encode(tagged(logo({512, 256})), "png") << QSize(512, 256) << pngType;
        // 800 × 2048 / 2400 = 682.67, which rounds up to 683.
        QTest::newRow("large PNG with transparency")
            << encode(tagged(logo({2400, 800})), "png") << QSize(2048, 683) << pngType;
        // The type follows the pixels, not the pixel format: an alpha channel without a
        // see-through pixel still yields a JPEG.
        QTest::newRow("PNG with alpha channel, every pixel opaque")
            << encode(tagged(photoLike({640, 480}).convertToFormat(QImage::Format_ARGB32)), "png")
            << QSize(640, 480) << jpegType;
        QTest::newRow("animated GIF")
            << animatedGif({64, 48}, {red, blue}) << QSize(64, 48) << jpegType;
        QTest::newRow("WebP photo") << encode(photoLike({900, 600}), "webp", 80) << QSize(900, 600) << jpegType;
        QTest::newRow("WebP with transparency")
            << encode(logo({300, 200}), "webp", 100) << QSize(300, 200) << pngType;
        QTest::newRow("HEIC photo") << heic(photoLike({2400, 1800})) << QSize(2048, 1536) << jpegType;
        QTest::newRow("small HEIC keeps its size") << heic(photoLike({640, 480})) << QSize(640, 480) << jpegType;
    }

    void prepareImage()
    {
        QFETCH(QByteArray, source);
        QFETCH(QSize, size);
        QFETCH(QString, mimeType);

        // The test method has the same name and would hide the function, hence the leading ::.
        const PreparedImage prepared = ::prepareImage(source);
        QCOMPARE(prepared.mimeType, mimeType);
        QCOMPARE(formatOf(prepared.bytes), mimeType == jpegType ? QByteArray("jpeg") : QByteArray("png"));
        QCOMPARE(QImage::fromData(prepared.bytes).size(), size);

        // Only pixels are written: no comment, Exif, colour profile or text of the source.
        QVERIFY(!prepared.bytes.contains(cameraText));
        // The explicit length keeps the two zero bytes in the pattern; a plain literal would end
        // at the first of them.
        QVERIFY(!prepared.bytes.contains(QByteArray("Exif\0\0", 6)));
        if (mimeType == jpegType) {
            for (quint8 marker : jpegMarkers(prepared.bytes)) {
                // APP1 to APP15 and the comment segment count as metadata. APP0, 0xe0, is left out
                // because the JFIF header uses it.
                const bool metadata = (marker >= 0xe1 && marker <= 0xef) || marker == 0xfe;
                QVERIFY2(!metadata, qPrintable(u"segment 0x%1"_s.arg(marker, 0, 16)));
            }
        } else {
            const QList<QByteArray> types = pngChunkTypes(prepared.bytes);
            for (const char *metadata : {"tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "tIME", "gAMA", "cHRM"})
                QVERIFY2(!types.contains(metadata), metadata);
        }
    }

    void transparencySurvivesInPng()
    {
        const PreparedImage prepared = ::prepareImage(encode(logo({2400, 800}), "png"));
        const QImage image = QImage::fromData(prepared.bytes);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
    }

    void orientationIsApplied_data()
    {
        QTest::addColumn<QSize>("storedSize");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("uprightSize");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");

        // The stored picture is red on the left and blue on the right.
        QTest::newRow("upright") << QSize(400, 300) << 1 << QSize(400, 300) << red << blue;
        QTest::newRow("upside down") << QSize(400, 300) << 3 << QSize(400, 300) << blue << red;
        // Orientation 6 moves the stored left edge to the top, so red ends up above blue. 4032 by
        // 3024 becomes 3024 by 4032 and is then reduced to 1536 by 2048.
        QTest::newRow("turned clockwise, camera size")
            << QSize(4032, 3024) << 6 << QSize(1536, 2048) << red << blue;
        QTest::newRow("turned anticlockwise") << QSize(400, 300) << 8 << QSize(300, 400) << blue << red;
    }

    void orientationIsApplied()
    {
        QFETCH(QSize, storedSize);
        QFETCH(int, orientation);
        QFETCH(QSize, uprightSize);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, bottomRight);

        const QByteArray source = withExifOrientation(encode(halves(storedSize), "jpeg", 95), orientation);
        QVERIFY(jpegMarkers(source).contains(0xe1));

        const PreparedImage prepared = ::prepareImage(source);
        QVERIFY(!jpegMarkers(prepared.bytes).contains(0xe1));
        // Read without any orientation handling: the pixels themselves must be upright.
        QBuffer buffer;
        buffer.setData(prepared.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(false);
        const QImage image = reader.read();
        QCOMPARE(image.size(), uprightSize);
        // The quarter points lie clear of the colour border whether it runs down or across: for
        // 300 by 400 they are (75, 100) and (225, 300), with the border at row 200. JPEG blurring
        // near that border therefore does not matter.
        QVERIFY(isNear(image.pixel(image.width() / 4, image.height() / 4), topLeft, 40));
        QVERIFY(isNear(image.pixel(image.width() * 3 / 4, image.height() * 3 / 4), bottomRight, 40));
    }

    // HEIC records its orientation in rotation and mirroring boxes rather than in Exif.
    void heicOrientationIsApplied_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("uprightSize");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");
        QTest::newRow("upright") << 1 << QSize(400, 300) << red << blue;
        QTest::newRow("upside down") << 3 << QSize(400, 300) << blue << red;
        QTest::newRow("turned clockwise") << 6 << QSize(300, 400) << red << blue;
    }

    void heicOrientationIsApplied()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, uprightSize);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, bottomRight);
        const PreparedImage prepared = ::prepareImage(heic(halves({400, 300}), orientation));
        QCOMPARE(prepared.mimeType, jpegType);
        QBuffer buffer;
        buffer.setData(prepared.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(false);
        const QImage image = reader.read();
        QCOMPARE(image.size(), uprightSize);
        QVERIFY(isNear(image.pixel(image.width() / 4, image.height() / 4), topLeft, 40));
        QVERIFY(isNear(image.pixel(image.width() * 3 / 4, image.height() * 3 / 4), bottomRight, 40));
    }

    void gifGivesItsFirstFrame()
    {
        const QByteArray gif = animatedGif({64, 48}, {red, blue});
        QBuffer buffer;
        buffer.setData(gif);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QCOMPARE(reader.imageCount(), 2);
        // The first frame is read and dropped so that the next read yields the second. Its exact
        // blue shows that the two frames differ, so red below can come from the first frame alone.
        // The palette colours need no tolerance, the JPEG result does.
        reader.read();
        QVERIFY(isNear(reader.read().pixel(32, 24), blue, 0));

        const QImage image = QImage::fromData(::prepareImage(gif).bytes);
        QVERIFY(isNear(image.pixel(32, 24), red, 8));
    }

    void jpegIsWrittenAtQuality88()
    {
        // The standard luminance table that libjpeg scales by (200 - 2 × quality) percent.
        static const int standard[64] = {
            16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
            14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
            18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
            49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
        // At quality 88 the factor is 24 percent, and the added 50 rounds to nearest: 16 gives
        // (384 + 50) / 100 = 4 and 121 gives 29. The bounds keep each entry within 1 to 255, the
        // range of an 8-bit table.
        QList<int> expected;
        for (int value : standard)
            expected << qBound(1, (value * (200 - 2 * 88) + 50) / 100, 255);

        // The source is written at 60, where 16 scales to 13, so a table carried over from the
        // source would not match.
        const PreparedImage prepared = ::prepareImage(encode(photoLike({1200, 800}), "jpeg", 60));
        QList<int> actual = firstQuantisationTable(prepared.bytes);
        // The file lists the table in zig-zag order; comparing the sorted values is enough.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        QCOMPARE(actual, expected);
    }

    void wideGamutColoursAreConvertedToSRgb()
    {
        const QRgb displayP3Colour = qRgb(200, 60, 60);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(displayP3Colour);
        image.setColorSpace(QColorSpace::DisplayP3);
        const QByteArray source = encode(image, "png");
        QVERIFY(pngChunkTypes(source).contains("iCCP"));

        const PreparedImage prepared = ::prepareImage(source);
        QCOMPARE(prepared.mimeType, jpegType);
        QVERIFY(!jpegMarkers(prepared.bytes).contains(0xe2)); // no ICC profile
        const QRgb expected = QColorSpace(QColorSpace::DisplayP3)
                                  .transformationToColorSpace(QColorSpace::SRgb)
                                  .map(displayP3Colour);
        const QRgb actual = QImage::fromData(prepared.bytes).pixel(32, 32);
        // Guards the test itself: some channel must move by more than 8, so a result within 4 of
        // the converted colour cannot be the unconverted one.
        QVERIFY(!isNear(expected, displayP3Colour, 8));
        QVERIFY(isNear(actual, expected, 4));
    }

    void unreadableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text file") << QByteArray("Shopping list:\n- milk\n- bread\n");
        QTest::newRow("nothing") << QByteArray();
        // The header promises a picture, the pixel data is missing.
        QTest::newRow("PNG cut after its header") << encode(photoLike({64, 64}), "png").left(40);
    }

    void unreadableBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(ImageError, ::prepareImage(bytes));
    }

    void hasTransparency_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("transparent");

        QImage rgb(40, 30, QImage::Format_RGB32);
        rgb.fill(red);
        QTest::newRow("no alpha channel") << rgb << false;

        QImage opaque(40, 30, QImage::Format_ARGB32);
        opaque.fill(qRgba(10, 20, 30, 255));
        QTest::newRow("alpha channel, every pixel opaque") << opaque << false;

        QImage lastPixel = opaque.copy();
        // Position and value are both extremes: the last of 40 by 30 pixels and the highest alpha
        // below 255. A scan that stops early or a looser threshold would miss it.
        lastPixel.setPixel(39, 29, qRgba(10, 20, 30, 254));
        QTest::newRow("only the last pixel slightly see-through") << lastPixel << true;

        QImage premultiplied(40, 30, QImage::Format_ARGB32_Premultiplied);
        premultiplied.fill(qRgba(10, 20, 30, 255));
        premultiplied.setPixel(0, 15, qRgba(0, 0, 0, 0));
        QTest::newRow("premultiplied with one clear pixel") << premultiplied << true;

        QImage palette(40, 30, QImage::Format_Indexed8);
        palette.setColorTable({qRgba(200, 0, 0, 255), qRgba(0, 0, 0, 0)});
        // Index 0 is opaque and index 1 is clear. Looking at the colour table alone would give the
        // same answer for both palette rows, so the pixels have to be checked.
        palette.fill(0);
        QTest::newRow("palette with a clear colour no pixel uses") << palette << false;
        QImage clearInPalette = palette.copy();
        clearInPalette.setPixel(20, 10, 1);
        QTest::newRow("palette with a clear colour in use") << clearInPalette << true;

        QImage deep(40, 30, QImage::Format_RGBA64);
        deep.fill(QColor::fromRgba64(1000, 2000, 3000, 65535));
        deep.setPixelColor(39, 29, QColor::fromRgba64(1000, 2000, 3000, 0));
        QTest::newRow("16 bits per channel, last pixel clear") << deep << true;

        QImage grey(40, 30, QImage::Format_Grayscale8);
        grey.fill(128);
        QTest::newRow("greyscale") << grey << false;
    }

    void hasTransparency()
    {
        QFETCH(QImage, image);
        QFETCH(bool, transparent);
        QCOMPARE(::hasTransparency(image), transparent);
    }

    void storeImageSavesThePreparedBytes_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("extension");
        QTest::newRow("photo") << encode(photoLike({800, 600}), "png") << jpegType << u"jpg"_s;
        QTest::newRow("logo") << encode(logo({200, 200}), "png") << pngType << u"png"_s;
    }

    void storeImageSavesThePreparedBytes()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, mimeType);
        QFETCH(QString, extension);

        const StoredFile file = storeImage(source);
        QCOMPARE(file.mimeType, mimeType);
        QVERIFY(file.name.endsWith(u'.' + extension));
        // Looks for the one name, as blobs of earlier tests may still be there.
        QVERIFY(blobNames().contains(file.name));
        // Prepares the source a second time, which works as a check only while equal input gives
        // equal bytes.
        QCOMPARE(file.data(), ::prepareImage(source).bytes);
    }

    void storeImageOfUnreadableBytesLeavesNoBlob()
    {
        const QStringList before = blobNames();
        QVERIFY_THROWS_EXCEPTION(ImageError, storeImage("not a picture"));
        QCOMPARE(blobNames(), before);
    }

    void storeImageReportsAFailedWrite()
    {
        const QByteArray source = encode(photoLike({1200, 800}), "jpeg");
        const QStringList before = blobNames();
        {
            // The braces end the limit's life before the blob list is read again. A 1200 by 800
            // photo with grain takes far more than 1024 bytes, so the write cannot finish.
            const FileSizeLimit limit(1024);
            // The write's own error, not "unreadable": the photo itself was fine.
            QVERIFY_THROWS_EXCEPTION(BlobError, storeImage(source));
        }
        QCOMPARE(blobNames(), before);
    }

    void loadImageFitsTheRequestedSize_data()
    {
        QTest::addColumn<int>("maxPixelSize"); // 0: none requested
        QTest::addColumn<QSize>("size");
        QTest::newRow("600") << 600 << QSize(600, 400);
        QTest::newRow("no maximum") << 0 << QSize(1200, 800);
        QTest::newRow("larger than the image") << 5000 << QSize(1200, 800);
    }

    void loadImageFitsTheRequestedSize()
    {
        QFETCH(int, maxPixelSize);
        QFETCH(QSize, size);
        const StoredFile file = storeImage(encode(photoLike({1200, 800}), "jpeg"));
        const std::optional<int> maximum = maxPixelSize > 0 ? std::optional(maxPixelSize) : std::nullopt;
        const std::optional<QImage> image = QCoro::waitFor(loadImage(file, maximum));
        QVERIFY(image);
        QCOMPARE(image->size(), size);
    }

    void loadImageAppliesOrientation()
    {
        const QByteArray sideways = withExifOrientation(encode(halves({400, 300}), "jpeg", 95), 6);
        // Saved directly instead of through storeImage, which would already have turned the
        // pixels; here loadImage has to apply the tag.
        const StoredFile file = StoredFile::save(sideways, jpegType);
        const std::optional<QImage> image = QCoro::waitFor(loadImage(file, 200));
        QVERIFY(image);
        // Turned, 400 by 300 is 300 by 400; fitted to 200 it is 150 by 200, with the colour border
        // at row 100 between the two sampled rows.
        QCOMPARE(image->size(), QSize(150, 200));
        QVERIFY(isNear(image->pixel(75, 40), red, 40));
        QVERIFY(isNear(image->pixel(75, 160), blue, 40));
    }

    void loadImageComesFromTheCacheForTheSameSize()
    {
        const StoredFile file = storeImage(encode(photoLike({1200, 800}), "jpeg"));
        const std::optional<QImage> first = QCoro::waitFor(loadImage(file, 600));
        QVERIFY(first);

        // With the blob gone, only the cache can still answer.
        QVERIFY(QFile::remove(file.path()));
        const std::optional<QImage> again = QCoro::waitFor(loadImage(file, 600));
        QVERIFY(again);
        QCOMPARE(*again, *first);
        // The size is part of what the cache looks up: neither the full size nor 300 was loaded
        // before, and the 600 pixel copy must not be handed out or scaled for them.
        QVERIFY(!QCoro::waitFor(loadImage(file, std::nullopt)));
        QVERIFY(!QCoro::waitFor(loadImage(file, 300)));
    }

    void loadImageDoesNotKeepFailures()
    {
        // The bytes are saved as they are, so a blob that cannot be decoded gets into storage.
        const StoredFile file = StoredFile::save("not a picture yet", pngType);
        QVERIFY(!QCoro::waitFor(loadImage(file, 100)));

        QFile blob(file.path());
        // Rewriting the same path leaves the StoredFile as it was, so the second request equals
        // the first, and a remembered failure would show as an empty result.
        QVERIFY(blob.open(QIODevice::WriteOnly | QIODevice::Truncate));
        blob.write(encode(logo({50, 50}), "png"));
        blob.close();
        const std::optional<QImage> image = QCoro::waitFor(loadImage(file, 100));
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(50, 50));
    }

    void loadImageCacheIsBoundedByTheBytesOfItsPixels()
    {
        // Thumbnails are kept by the hundred: far more than a count of entries would keep.
        const StoredFile small = storeImage(encode(photoLike({300, 200}), "jpeg"));
        // Two hundred sizes make two hundred separate entries; at four bytes a pixel they come to
        // about 23 MB together.
        for (int size = 101; size <= 300; ++size)
            QVERIFY(QCoro::waitFor(loadImage(small, size)));
        QVERIFY(QFile::remove(small.path()));
        // This second pass also renews each entry in order, which leaves size 101 the least
        // recently used of them.
        for (int size = 101; size <= 300; ++size)
            QVERIFY2(QCoro::waitFor(loadImage(small, size)), qPrintable(QString::number(size)));

        // Large images: once their pixels pass the capacity, the least recently used goes.
        const StoredFile large = storeImage(encode(photoLike({2000, 1500}), "jpeg"));
        qsizetype bytes = 0;
        QList<int> sizes;
        // The total counts the large images alone, so once it passes the capacity they cannot all
        // fit, even after the small ones are gone.
        for (int size = 1500; bytes <= ImageCache::capacityBytes; ++size) {
            const std::optional<QImage> image = QCoro::waitFor(loadImage(large, size));
            QVERIFY(image);
            bytes += image->sizeInBytes();
            sizes << size;
        }
        QVERIFY(QFile::remove(large.path()));
        // The small thumbnails are older and go first, then the first large image. With both blobs
        // removed, an empty result means that the entry was evicted.
        QVERIFY(!QCoro::waitFor(loadImage(large, sizes.first())));
        QVERIFY(!QCoro::waitFor(loadImage(small, 101)));
        QVERIFY(QCoro::waitFor(loadImage(large, sizes.last())));
    }
};

TOVANIR_TEST_MAIN(ImageProcessingTest)
#include "tst_imageprocessing.moc"

/*
 * Builds test images in memory: a synthetic photo, and encoded files that carry chosen formats,
 * orientations or frames. photoLike supplies pixels, encode and heic turn pixels into file bytes,
 * and withExifOrientation splices a tag into JPEG bytes that already exist. animatedGif writes its
 * container byte by byte and takes the pixel data from uncompressedLzw. No call leaves state
 * behind for photoLike, so equal sizes give equal pictures.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QImageWriter>

#include <libheif/heif.h>

#include <cstring>

namespace ImageFixtures {

QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    const int width = size.width();
    const int height = size.height();
    // The state starts from the same nonzero seed on each call; xorshift started at zero would
    // stay at zero and give no grain.
    quint32 noise = 2463534242u;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // xorshift32: cheap grain that no encoder can predict.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The low four bits give 0 to 15, so the grain runs from -8 to 7. That can push a
            // channel below 0 or above 255, hence the clamping below.
            const int grain = int(noise & 15) - 8;
            // Broad gradients crossed by blocks with hard edges, like the shapes of a scene.
            const bool block = (x / 97 + y / 61) % 5 == 0;
            const int red = x * 255 / width + grain;
            const int green = y * 255 / height + grain;
            // The exclusive or flips two bits of a value below 256, so blue jumps at a block's
            // edge yet stays below 256: 0 becomes 96, and 96 becomes 0.
            const int blue = ((x + y) * 255 / (width + height)) ^ (block ? 0x60 : 0);
            line[x] = qRgb(qBound(0, red, 255), qBound(0, green, 255), qBound(0, blue + grain, 255));
        }
    }
    return image;
}

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

QByteArray withExifOrientation(const QByteArray &jpeg, int orientation)
{
    // Big-endian TIFF header, then IFD0 with one entry: tag 0x0112 (Orientation), type SHORT,
    // count 1, the value in the first two bytes of the value field; no next IFD.
    QByteArray payload("Exif\0\0", 6);
    payload += QByteArray::fromHex("4d4d002a00000008"
                                   "0001"
                                   "011200030000000100");
    payload += char(orientation);
    payload += QByteArray::fromHex("0000"
                                   "00000000");
    QByteArray segment = QByteArray::fromHex("ffe1");
    // The length counts its own two bytes but not the marker: 6 bytes of Exif name, 26 of TIFF
    // data and 2 more make 34, written as 00 22.
    const int length = int(payload.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    segment += payload;
    return jpeg.left(2) + segment + jpeg.mid(2);
}

namespace {
void appendLittleEndian16(QByteArray &bytes, int value)
{
    bytes += char(value & 0xff);
    bytes += char((value >> 8) & 0xff);
}

// LZW data that never grows its code table past 3-bit codes: a clear code before every pair
// of literal colour indexes. Large, but every decoder reads it.
QByteArray uncompressedLzw(int pixelCount, int colourIndex)
{
    // With four colours the literals are 0 to 3, so clear and end take the next two codes and
    // codes start at 3 bits. After a clear, the second literal adds entry 6; a third would add
    // entry 7, fill the 3-bit table and widen the codes to 4 bits.
    constexpr int clearCode = 4;
    constexpr int endCode = 5;
    QList<int> codes;
    for (int i = 0; i < pixelCount; ++i) {
        if (i % 2 == 0)
            codes << clearCode;
        codes << colourIndex;
    }
    codes << endCode;

    QByteArray packed;
    quint32 bits = 0;
    int bitCount = 0;
    for (int code : codes) {
        // Codes are packed from the low bit up: 4, 1, 1 gives 4 + 8 + 64 = 76 as the first byte,
        // with one bit carried over. At most 7 bits wait here before 3 more join, so 32 bits
        // suffice.
        bits |= quint32(code) << bitCount;
        bitCount += 3;
        while (bitCount >= 8) {
            packed += char(bits & 0xff);
            bits >>= 8;
            bitCount -= 8;
        }
    }
    if (bitCount > 0)
        packed += char(bits & 0xff);

    QByteArray blocks;
    // The length byte allows at most 255 bytes per block. A 64 by 48 frame needs 4609 codes, or
    // 1729 bytes: six full blocks and one of 199, then the zero that ends the data.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks += char(block.size());
        blocks += block;
    }
    blocks += char(0);
    return blocks;
}
} // namespace

QByteArray animatedGif(QSize size, const QList<QRgb> &frameColours)
{
    // The frame number doubles as the colour index, so a fifth frame would draw with code 4, which
    // is the clear code.
    Q_ASSERT(frameColours.size() <= 4);
    QByteArray gif("GIF89a");
    appendLittleEndian16(gif, size.width());
    appendLittleEndian16(gif, size.height());
    gif += char(0x91); // a global colour table of 4 entries
    gif += char(0);    // background colour index
    gif += char(0);    // pixel aspect ratio
    for (int i = 0; i < 4; ++i) {
        const QRgb colour = i < frameColours.size() ? frameColours[i] : qRgb(0, 0, 0);
        gif += char(qRed(colour));
        gif += char(qGreen(colour));
        gif += char(qBlue(colour));
    }
    gif += QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("03010000"
                                                                               "00");
    for (int frame = 0; frame < frameColours.size(); ++frame) {
        // Graphic control: keep the frame, 0.1 s delay, no transparent colour.
        gif += QByteArray::fromHex("21f904040a000000");
        gif += char(0x2c);
        appendLittleEndian16(gif, 0);
        appendLittleEndian16(gif, 0);
        appendLittleEndian16(gif, size.width());
        appendLittleEndian16(gif, size.height());
        gif += char(0);
        gif += char(2); // minimum code size for four colours
        gif += uncompressedLzw(size.width() * size.height(), frame);
    }
    gif += char(0x3b);
    return gif;
}

QByteArray heic(const QImage &image, int orientation)
{
    heif_init(nullptr);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *picture = nullptr;
    heif_encoding_options *options = heif_encoding_options_alloc();
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok
        || heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &picture).code
            != heif_error_Ok
        || heif_image_add_plane(picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8).code != heif_error_Ok)
        qFatal("libheif cannot make a HEIC file");
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
    // Both sides may pad their rows, so rows are copied singly at three bytes a pixel: a 641-pixel
    // row is 1923 bytes, while QImage aligns it to 1924.
    for (int y = 0; y < rgb.height(); ++y)
        memcpy(plane + qsizetype(y) * stride, rgb.constScanLine(y), size_t(rgb.width()) * 3);
    heif_encoder_set_lossy_quality(encoder, 90);
    // A fixture needs a valid file, not a small one; x265's default preset is slow.
    heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
    options->image_orientation = heif_orientation(orientation);
    if (heif_context_encode_image(context, picture, encoder, options, nullptr).code != heif_error_Ok)
        qFatal("libheif cannot encode a HEIC file");

    QByteArray bytes;
    heif_writer writer{1, [](heif_context *, const void *data, size_t size, void *target) {
                           static_cast<QByteArray *>(target)->append(static_cast<const char *>(data), qsizetype(size));
                           return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                       }};
    if (heif_context_write(context, &writer, &bytes).code != heif_error_Ok)
        qFatal("libheif cannot write a HEIC file");
    heif_encoding_options_free(options);
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    heif_deinit();
    return bytes;
}

} // namespace ImageFixtures

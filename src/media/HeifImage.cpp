/*
 * Recognises HEIF data in memory and decodes its primary picture into a QImage. Both entry points
 * first make sure libheif is initialised, and both report failure through their return value.
 * Decoding goes from context to primary image handle to interleaved pixels, each held by an owner
 * that frees it on an early return. The finished QImage keeps the libheif pixel buffer alive,
 * while context and handle end with the call.
 */
#include "media/HeifImage.h"

#include <QColorSpace>

#include <libheif/heif.h>

#include <memory>

namespace {

// The release function is a template argument, so the deleter holds no state.
template <typename T, void (*release)(T *)>
struct Releaser
{
    void operator()(T *object) const { release(object); }
};
using Context = std::unique_ptr<heif_context, Releaser<heif_context, heif_context_free>>;
using Handle = std::unique_ptr<heif_image_handle, Releaser<const heif_image_handle, heif_image_handle_release>>;
using Image = std::unique_ptr<heif_image, Releaser<const heif_image, heif_image_release>>;

// Registers libheif's decoders once for the life of the process.
bool libheifReady()
{
    // A failed initialisation is remembered too: it is not retried.
    static const bool ready = heif_init(nullptr).code == heif_error_Ok;
    return ready;
}

// The colour space of an embedded ICC profile (phone cameras record Display P3 this way);
// without one the pixels are taken as sRGB.
QColorSpace colorSpaceOf(const heif_image_handle *handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return QColorSpace();
    // Left uninitialised because the next call fills it.
    QByteArray profile(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)), Qt::Uninitialized);
    if (heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok)
        return QColorSpace();
    return QColorSpace::fromIccProfile(profile);
}

} // namespace

bool isHeifImage(const QByteArray &bytes)
{
    // At most 64 leading bytes are examined, which also keeps the size within int: a
    // 5,000,000-byte photo passes 64, a 12-byte input 12.
    return libheifReady()
        && heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()), int(qMin(bytes.size(), qsizetype(64))))
        == heif_filetype_yes_supported;
}

std::optional<QImage> decodeHeifImage(const QByteArray &bytes)
{
    if (!libheifReady())
        return std::nullopt;
    const Context context(heif_context_alloc());
    // The context reads straight from bytes, which must stay unchanged until it is destroyed.
    if (!context
        || heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr).code
            != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    const Handle handle(primary);

    // Selects both the decoded layout and the QImage format, which must agree: 4 bytes per pixel
    // with alpha, 3 without.
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    heif_image *decoded = nullptr;
    // Without options libheif applies the recorded rotation and mirroring.
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code
        != heif_error_Ok)
        return std::nullopt;
    Image image(decoded);

    // Rows may be padded, so the stride can exceed width times bytes per pixel.
    int stride = 0;
    uint8_t *pixels = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!pixels || width <= 0 || height <= 0)
        return std::nullopt;
    // The QImage takes over libheif's pixels rather than copying them: a camera photo is large.
    QImage result(
        pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888,
        [](void *owned) { heif_image_release(static_cast<heif_image *>(owned)); }, image.get());
    if (result.isNull())
        return std::nullopt;
    // Ownership passes to the QImage's cleanup function only once the image is known to be valid;
    // keeping it here as well would free the pixels twice.
    image.release();
    result.setColorSpace(colorSpaceOf(handle.get()));
    return result;
}

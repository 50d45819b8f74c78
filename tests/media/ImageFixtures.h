#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

// Image files made on the spot for the media tests and the image benchmark, so neither needs
// sample files from anywhere.
namespace ImageFixtures {

// Deterministic content with gradients, edges and sensor-like noise, so an encoder has as much
// work as with a real photo (a flat colour would compress to almost nothing).
QImage photoLike(QSize size);

// The image written by Qt's encoder for the format ("jpeg", "png", "webp", ...).
QByteArray encode(const QImage &image, const char *format, int quality = -1);

// The JPEG with an APP1 Exif segment holding only the orientation tag, placed right after the
// start-of-image marker, as cameras write it.
QByteArray withExifOrientation(const QByteArray &jpeg, int orientation);

// A HEIC file (HEVC in HEIF, as phone cameras write it) of the image, made with libheif's
// encoder; its rotation and mirroring boxes record the EXIF-style orientation (1 to 8).
QByteArray heic(const QImage &image, int orientation = 1);

// An animated GIF (GIF89a, looping) of one solid-colour frame per colour.
QByteArray animatedGif(QSize size, const QList<QRgb> &frameColours);

} // namespace ImageFixtures

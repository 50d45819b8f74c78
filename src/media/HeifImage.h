#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// HEIF photos (the HEIC files phone cameras write), which Qt's own image readers do not decode.

// Whether the bytes begin as a HEIF file that libheif can read.
bool isHeifImage(const QByteArray &bytes);

// The file's primary image, upright (the rotation and mirroring the file records are applied),
// tagged with the file's colour profile when it has one; nothing when it does not decode.
// Reentrant.
std::optional<QImage> decodeHeifImage(const QByteArray &bytes);

#pragma once

#include <QByteArray>
#include <QString>

// A raw request or response made readable: pretty-printed with sorted keys and unescaped
// slashes. With shorten, every string longer than 200 characters without whitespace (base64
// data, data URLs) becomes its first 32 characters, "… " and its length in characters.
// Anything that is not JSON comes back as its UTF-8 text. Reentrant; callers run it off the
// main thread for large documents.
QString formatRawJSON(const QByteArray &bytes, bool shorten);

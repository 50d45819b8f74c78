#pragma once

#include <QQuickAsyncImageProvider>

// Serves "image://stored/<maxPixelSize>/<blob name>" to Image items: the blob decoded through
// loadImage (on a worker thread, served from the display cache when it holds the blob at that
// size), with its longer side fitted into maxPixelSize, or at full size for 0. Nothing is
// decoded on the UI thread. A name that is not a plain file name of the blob folder, or a blob
// that is missing or does not decode, ends the request with an error.
class StoredImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr QLatin1StringView id{"stored"};

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};

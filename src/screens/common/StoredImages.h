#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The addresses of stored images for Image items. Creating it installs the stored-image
// provider in the engine, so every engine that shows a stored image has one.
class StoredImages : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static StoredImages *create(QQmlEngine *engine, QJSEngine *);

    // The image source of the blob, decoded with its longer side fitted into maxPixelSize
    // (0: full size); empty for an empty name.
    Q_INVOKABLE QUrl source(const QString &fileName, int maxPixelSize) const;

private:
    // Private, so that QML makes it through create() and the provider is installed.
    StoredImages() = default;
};

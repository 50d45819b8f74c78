#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The desktop's clipboard for the screens' copy actions.
class Clipboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void setText(const QString &text) const;
};

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One row of the mini app list: the mini app's id and name, its summary line, and whether its
// run is under way.
class MiniAppListRow
{
    Q_GADGET
    QML_VALUE_TYPE(miniAppListRow)
    QML_UNCREATABLE("Made by MiniAppList.")
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(bool running MEMBER running CONSTANT)

public:
    QString id;
    QString name;
    QString summary;
    bool running = false;

    friend bool operator==(const MiniAppListRow &, const MiniAppListRow &) = default;
};

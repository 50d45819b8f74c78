#pragma once

#include <QAbstractItemModel>
#include <QtQml/qqmlregistration.h>

// QAbstractItemModel in the type information of the QML tools. Qt 6.4 records
// QAbstractListModel with it as the base class but leaves the class itself out, so qmllint
// cannot follow a list model's bases and takes the model for an unknown type.
struct ItemModelType
{
    Q_GADGET
    QML_FOREIGN(QAbstractItemModel)
    QML_ANONYMOUS
};

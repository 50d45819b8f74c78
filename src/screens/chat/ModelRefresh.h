#pragma once

#include "core/Task.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// Asks the settings store to fetch the account's model list, for the model menu each time it
// opens; the store itself decides whether it still needs to.
class ModelRefresh : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    Q_INVOKABLE void run();

private:
    TaskHandle m_task;
};

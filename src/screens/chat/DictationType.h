#pragma once

#include "dictation/Dictation.h"

#include <QQmlEngine>

// The composer's dictation controller as QML sees it: its phase names (Dictation.Recording …)
// and its observed state.
struct DictationType
{
    Q_GADGET
    QML_FOREIGN(Dictation)
    QML_NAMED_ELEMENT(Dictation)
    QML_UNCREATABLE("Each composer makes its own.")
};

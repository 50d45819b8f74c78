/*
 * Holds the one app pointer that the QML singletons' create() functions read; it is borrowed, not
 * owned.
 */
#include "screens/common/StoreSingletons.h"

namespace {
TovanirChatApp *theApp = nullptr;
}

void StoreSingletons::setApp(TovanirChatApp *app) { theApp = app; }

TovanirChatApp *StoreSingletons::app()
{
    Q_ASSERT_X(theApp, "StoreSingletons", "the host sets the app before loading QML");
    return theApp;
}

QObject *StoreSingletons::handOut(QObject *object, QJSEngine *engine)
{
    // A QML singleton has to live in the thread of its engine.
    Q_ASSERT(object->thread() == engine->thread());
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

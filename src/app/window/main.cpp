#include "ScreenModules.h"
#include "app/TovanirChatApp.h"
#include "common/StoreSingletons.h"
#include "common/Translations.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(u"Tovanir Chat"_s);
    QGuiApplication::setDesktopFileName(u"app.tovanir.chat"_s);
    QGuiApplication::setWindowIcon(QIcon(u":/Tovanir/Common/Logo.svg"_s));
    QQuickStyle::setStyle(u"Material"_s);
    installScreenTranslations(application);

    TovanirChatApp app;
    StoreSingletons::setApp(&app);
    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    // The window decides between onboarding and the tabs on the stored key, so it opens once
    // the keys have been read.
    QCoro::connect(app.settings()->load(), &app, [&engine] {
        engine.load(QUrl(u"qrc:/Tovanir/Root/Main.qml"_s));
    });
    return application.exec();
}

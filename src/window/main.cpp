#include "RunningInstance.h"
#include "app/TovanirChatApp.h"
#include "screens/ScreenModules.h"
#include "screens/common/StoreSingletons.h"
#include "screens/common/Translations.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Says that another app holds the data folder, on the terminal and in a small window for a
// start from the desktop, and waits for that window to close.
int showAlreadyOpen(QQmlApplicationEngine &engine, const DataDirectoryInUse &error)
{
    std::fprintf(stderr, "Tovanir Chat is already open.\n%s\n", qPrintable(error.text()));
    engine.setInitialProperties({{u"detail"_s, error.text()}});
    engine.load(QUrl(u"qrc:/Tovanir/Root/AlreadyOpen.qml"_s));
    if (!engine.rootObjects().isEmpty())
        QGuiApplication::exec();
    return 1;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(u"Tovanir Chat"_s);
    QGuiApplication::setDesktopFileName(u"app.tovanir.chat"_s);
    QGuiApplication::setWindowIcon(QIcon(u":/Tovanir/Common/Logo.svg"_s));
    QQuickStyle::setStyle(u"Material"_s);
    installScreenTranslations(application);

    if (RunningInstance::raiseRunningWindow()) {
        std::fprintf(stderr, "Tovanir Chat is already open: its window was brought to the front.\n");
        return 0;
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    std::unique_ptr<TovanirChatApp> app;
    try {
        app = std::make_unique<TovanirChatApp>();
    } catch (const DataDirectoryInUse &error) {
        // The other app holds the data folder but did not answer: say so rather than wait.
        return showAlreadyOpen(engine, error);
    }
    StoreSingletons::setApp(app.get());
    RunningInstance instance;
    // The window decides between onboarding and the tabs on the stored key, so it opens once
    // the keys have been read.
    QCoro::connect(app->settings()->load(), app.get(), [&engine, &instance, &app] {
        engine.load(QUrl(u"qrc:/Tovanir/Root/Main.qml"_s));
        if (engine.rootObjects().isEmpty())
            return;
        auto *window = qobject_cast<QWindow *>(engine.rootObjects().constFirst());
        instance.listen(window);
        app->notifier()->watch(window);
    });
    return application.exec();
}

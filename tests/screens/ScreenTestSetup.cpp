#include "ScreenTestSetup.h"

#include "screens/ScreenModules.h"
#include "screens/common/StoreSingletons.h"
#include "screens/common/Translations.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

void ScreenTestSetup::applicationAvailable()
{
    m_standIn = std::make_unique<StandIn>();
    // Comes before the app is built, so the URLs are already in place when its constructor runs.
    m_standIn->exportBaseUrls();
    QQuickStyle::setStyle(u"Material"_s);
    installScreenTranslations(*QCoreApplication::instance());
    m_app = std::make_unique<TovanirChatApp>();
    QCoro::waitFor(m_app->settings()->load());
    StoreSingletons::setApp(m_app.get());
    m_tools = std::make_unique<TestingTools>(*m_standIn, *m_app);
}

void ScreenTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    engine->addImportPath(u"qrc:/"_s);
    qmlRegisterSingletonInstance("Tovanir.Testing", 1, 0, "Testing", m_tools.get());
}

void ScreenTestSetup::cleanupTestCase()
{
    m_tools.reset();
}

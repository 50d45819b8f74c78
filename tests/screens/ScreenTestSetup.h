#pragma once

#include "StandIn.h"
#include "TestEnvironment.h"
#include "TestingTools.h"
#include "app/TovanirChatApp.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

// What every screen test program sets up before its QML runs: its own folders, the stand-in
// service, the Material style, the translations, and one TovanirChatApp whose stores the
// screens find by type, as in the app. QML reaches the test's tools as the Testing singleton
// of the Tovanir.Testing module.
class ScreenTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    TestEnvironment m_environment;
    std::unique_ptr<StandIn> m_standIn;
    std::unique_ptr<TovanirChatApp> m_app;
    std::unique_ptr<TestingTools> m_tools;
};

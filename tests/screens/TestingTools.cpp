#include "TestingTools.h"

#include "StandIn.h"
#include "app/TovanirChatApp.h"
#include "platform/Preferences.h"
#include "storage/DataDirectory.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>

TestingTools::TestingTools(StandIn &standIn, TovanirChatApp &app, QObject *parent)
    : QObject(parent), m_standIn(standIn), m_app(app)
{
}

void TestingTools::script(const QJsonObject &document) const { m_standIn.script(document); }

void TestingTools::resetStandIn() const { m_standIn.reset(); }

int TestingTools::requestCount(const QString &method, const QString &pathPrefix) const
{
    return int(m_standIn.requests(method, pathPrefix).size());
}

QStringList TestingTools::blobNames() const
{
    return QDir(blobDirectory()).entryList(QDir::Files, QDir::Name);
}

void TestingTools::writeBlob(const QString &name) const
{
    QFile file(QDir(blobDirectory()).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write("left over");
}

void TestingTools::storeAPIKey(const QString &key) const { QCoro::waitFor(m_app.settings()->saveAPIKey(key)); }

void TestingTools::removeAPIKey() const { QCoro::waitFor(m_app.settings()->removeAPIKey()); }

void TestingTools::removeGroqKey() const { QCoro::waitFor(m_app.settings()->removeGroqKey()); }

void TestingTools::setPreference(const QString &key, const QString &value) const { Preferences().setString(key, value); }

QString TestingTools::translated(const QString &context, const QString &source, int count) const
{
    return QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData(), nullptr, count);
}

void TestingTools::screenshot(QQuickItem *item, const QString &name) const
{
    const QString folder = qEnvironmentVariable("TOVANIR_SCREENSHOTS");
    if (folder.isEmpty() || !item || !item->window())
        return;
    const QString scheme = qEnvironmentVariable("TOVANIR_COLOR_SCHEME") == QLatin1String("dark")
        ? QStringLiteral("dark") : QStringLiteral("light");
    const QString language = QLocale().uiLanguages().value(0).left(2);
    QDir().mkpath(folder);
    item->window()->grabWindow().save(
        QDir(folder).filePath(QStringLiteral("%1-%2-%3.png").arg(name, scheme, language)));
}

#include "TestingTools.h"

#include "StandIn.h"
#include "app/TovanirChatApp.h"
#include "storage/DataDirectory.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QImage>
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

QUrl TestingTools::makeFile(const QString &name, const QString &text, qint64 size) const
{
    QFile file(m_files.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (size > 0)
            file.resize(size);
        else
            file.write(text.toUtf8());
    }
    return QUrl::fromLocalFile(file.fileName());
}

QUrl TestingTools::makeImage(const QString &name, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x4D, 0x4A, 0xD6));
    const QString path = m_files.filePath(name);
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

QString TestingTools::clipboardText() const { return QGuiApplication::clipboard()->text(); }

void TestingTools::storeAPIKey(const QString &key) const { QCoro::waitFor(m_app.settings()->saveAPIKey(key)); }

void TestingTools::removeAPIKey() const { QCoro::waitFor(m_app.settings()->removeAPIKey()); }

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

/*
 * Redirects the standard folders of a test process by creating them under a temporary root and
 * then setting the XDG and TMPDIR variables, which code started later reads. An instance must
 * therefore be built before anything looks those paths up, and current() can be called only while
 * it lives.
 */
#include "TestEnvironment.h"

#include <QDir>

namespace {
TestEnvironment *currentEnvironment = nullptr;
}

TestEnvironment::TestEnvironment()
{
    currentEnvironment = this;
    QDir root(m_root.path());
    for (const char *sub : {"data", "config", "cache", "tmp", "runtime"})
        root.mkpath(QString::fromLatin1(sub));
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("TMPDIR", tempPath().toUtf8());
    // Keys come from what a test stores, never from the developer's environment.
    qunsetenv("OPENAI_API_KEY");
    qunsetenv("GROQ_API_KEY");
}

TestEnvironment::~TestEnvironment() { currentEnvironment = nullptr; }

TestEnvironment &TestEnvironment::current() { return *currentEnvironment; }

QString TestEnvironment::dataHome() const { return m_root.filePath(QStringLiteral("data")); }
QString TestEnvironment::configHome() const { return m_root.filePath(QStringLiteral("config")); }
QString TestEnvironment::tempPath() const { return m_root.filePath(QStringLiteral("tmp")); }

QString TestEnvironment::appDataPath() const
{
    return QDir(dataHome()).filePath(QStringLiteral("TovanirChat"));
}

void TestEnvironment::clearAppData() const
{
    // Deletes just the files directly in this folder and, below, in Blobs; the folders themselves
    // stay. A folder that does not exist yet lists no entries, so the call also works before the
    // app has written anything.
    QDir data(appDataPath());
    for (const QFileInfo &entry : data.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        QFile::remove(entry.filePath());
    QDir blobs(data.filePath(QStringLiteral("Blobs")));
    for (const QFileInfo &entry : blobs.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        QFile::remove(entry.filePath());
}

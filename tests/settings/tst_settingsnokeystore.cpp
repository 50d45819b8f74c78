#include "StandIn.h"
#include "TestEnvironment.h"
#include "core/Task.h"
#include "platform/KeyStore.h"
#include "settings/SettingsStore.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {
const QString openAIKey = u"sk-proj-unreachable-5e1d9c"_s;
const QString groqKey = u"gsk_unreachable_a7f04b"_s;

// Every file under the test's own data, config, cache and temp folders that holds the text.
QStringList filesContaining(const QString &text)
{
    const QString root = QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/.."_s).absolutePath();
    QStringList found;
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
            found.append(file.fileName());
    }
    return found;
}
} // namespace

// Runs with DBUS_SESSION_BUS_ADDRESS pointing nowhere (see CMakeLists.txt), like a desktop
// without any key store: keys must then live in memory only.
class SettingsWithoutKeyStoreTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;

private slots:
    void initTestCase()
    {
        QCOMPARE(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), u"unix:path=/nonexistent"_s);
        m_standIn = std::make_unique<StandIn>(
            QStringList{u"--openai-key"_s, openAIKey, u"--groq-key"_s, groqKey});
        m_standIn->exportBaseUrls();
    }

    // An unreachable store must not look like an empty one, or a failed write like a success.
    void keyStoreReportsThatItIsUnreachable()
    {
        QCOMPARE(runBlocking(KeyStore::readKeychainString(SettingsStore::openAIAccount)), std::nullopt);
        QVERIFY(!runBlocking(KeyStore::writeKeychainString(openAIKey, SettingsStore::openAIAccount)));
    }

    void keysAreUsedForThisRunOnly()
    {
        SettingsStore settings;
        QSignalSpy remembered(&settings, &SettingsStore::keysRememberedChanged);
        runBlocking(settings.load());
        QVERIFY(settings.apiKey().isEmpty());
        QVERIFY(!settings.keysRemembered());
        QCOMPARE(remembered.count(), 1);
        QCOMPARE(settings.keysNotRememberedText(),
                 u"Your key can't be saved on this device, so it will only be used until you quit."_s);

        runBlocking(settings.saveAPIKey(openAIKey));
        runBlocking(settings.saveGroqKey(groqKey));
        QCOMPARE(settings.apiKey(), openAIKey);
        QCOMPARE(settings.groqKey(), groqKey);
        QVERIFY(!settings.keysRemembered());
        // The check's model list is an ordinary preference and is written as usual.
        QVERIFY(settings.models().contains(u"gpt-5.2"_s));
        QVERIFY(!filesContaining(u"gpt-5.2"_s).isEmpty());

        QCOMPARE(filesContaining(openAIKey), QStringList());
        QCOMPARE(filesContaining(groqKey), QStringList());

        SettingsStore next;
        runBlocking(next.load());
        QVERIFY(next.apiKey().isEmpty());
        QVERIFY(next.groqKey().isEmpty());
    }
};

TOVANIR_TEST_MAIN(SettingsWithoutKeyStoreTest)
#include "tst_settingsnokeystore.moc"

/*
 * Checks that ScreenSleep takes and gives back the desktop's screen saver inhibition over D-Bus. A
 * FakeScreenSaver claims the standard service name on a second bus connection and records the
 * calls that come from the process's main session connection. The tests call holdOff and allow,
 * then wait with QTRY macros, because the calls arrive only while the event loop runs. Each test
 * must release its hold before it ends, since the recorder is shared.
 */
#include "TestEnvironment.h"
#include "core/Task.h"
#include "platform/AudioRecorder.h"
#include "platform/ScreenSleep.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSet>

using namespace Qt::StringLiterals;

// The desktop's screen saver, served from a bus connection of its own so that calls reach it
// through the bus daemon as they would from another process. Other tests share the session
// bus, so only calls from this process's own connection count.
class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit FakeScreenSaver(QString client) : m_client(std::move(client)) {}

    QStringList applications;
    QList<uint> released;
    // Cookies given out and not yet returned; empty means that the screen saver is free to start.
    QSet<uint> held;

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        Q_UNUSED(reason);
        // Counted before the sender is checked, so other callers on the bus get a cookie of their
        // own too and none is given out twice. Cookies start at 1.
        const uint cookie = ++m_lastCookie;
        if (message().service() == m_client) {
            applications << application;
            held.insert(cookie);
        }
        return cookie;
    }

    void UnInhibit(uint cookie)
    {
        if (message().service() != m_client)
            return;
        released << cookie;
        held.remove(cookie);
    }

private:
    QString m_client;
    uint m_lastCookie = 0;
};

class ScreenSleepTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Without a session bus neither side could connect, so the whole run stops here with a
        // hint.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under a session bus (scripts/test-session)");
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-screen-saver"_s));
        // The unique name of the default session connection, which the fake compares with the
        // sender of each call.
        m_saver = std::make_unique<FakeScreenSaver>(QDBusConnection::sessionBus().baseService());
        // The object is exported before the name is claimed, so whoever finds the service also
        // finds the object behind it.
        QVERIFY(m_bus->registerObject(u"/org/freedesktop/ScreenSaver"_s, m_saver.get(), QDBusConnection::ExportAllSlots));
        QVERIFY(m_bus->registerService(u"org.freedesktop.ScreenSaver"_s));
    }

    void cleanupTestCase()
    {
        m_bus->unregisterService(u"org.freedesktop.ScreenSaver"_s);
        QDBusConnection::disconnectFromBus(u"fake-screen-saver"_s);
    }

    // held is left out on purpose of the lists cleared here: a hold left over from an earlier test
    // stays visible and fails the next checks.
    void init()
    {
        m_saver->applications.clear();
        m_saver->released.clear();
    }

    void holdsOffUntilAllowed()
    {
        ScreenSleep::holdOff();
        QTRY_COMPARE(m_saver->applications, QStringList{u"Tovanir Chat"_s});
        const QList<uint> cookies = m_saver->held.values();
        QCOMPARE(cookies.size(), 1);
        ScreenSleep::allow();
        // The release must name the very cookie that was handed out, or a real screen saver would
        // go on being held off.
        QTRY_COMPARE(m_saver->released, cookies);
        QVERIFY(m_saver->held.isEmpty());
    }

    void aHoldEndedBeforeTheServiceAnsweredIsReleased()
    {
        // The event loop does not run between the two calls, so the cookie is not known yet when
        // the hold ends. The release has to follow once the answer arrives, or the hold would stay
        // for good.
        ScreenSleep::holdOff();
        ScreenSleep::allow();
        QTRY_COMPARE(m_saver->released.size(), 1);
        QVERIFY(m_saver->held.isEmpty());
    }

    void aSecondHoldOffAddsNothing()
    {
        ScreenSleep::holdOff();
        ScreenSleep::holdOff();
        QTRY_COMPARE(m_saver->held.size(), 1);
        ScreenSleep::allow();
        QTRY_VERIFY(m_saver->held.isEmpty());
        // Calls arrive in order, so a second Inhibit would have come before the UnInhibit.
        QCOMPARE(m_saver->applications.size(), 1);
    }

    void aRecordingHoldsOffTheScreenSaverUntilItsSessionEnds()
    {
        if (qEnvironmentVariableIsEmpty("TOVANIR_VIRTUAL_MICROPHONE"))
            QSKIP("needs the virtual microphone of scripts/test-session");
        std::unique_ptr<AudioRecorder> recorder = runBlocking(AudioRecorder::start());
        QTRY_COMPARE(m_saver->held.size(), 1);
        recorder->stop();
        recorder->deleteRecording();
        AudioRecorder::endSession();
        QTRY_VERIFY(m_saver->held.isEmpty());
        // Stopping, deleting and ending the session together lead to one release, not one each.
        QCOMPARE(m_saver->released.size(), 1);
    }

private:
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<FakeScreenSaver> m_saver;
};

TOVANIR_TEST_MAIN(ScreenSleepTest)
#include "tst_screensleep.moc"

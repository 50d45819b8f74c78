#include "StandIn.h"
#include "TestEnvironment.h"
#include "app/TovanirChatApp.h"
#include "core/UuidText.h"
#include "replies/ReplyEngine.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The desktop's notification service, served from a bus connection of its own so that calls
// reach it through the bus daemon as they would from another process.
class FakeNotifications : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One recorded Notify call. Notify fills it by position, so the fields must keep the order of
    // the braces there.
    struct Notice
    {
        uint id;
        QString application;
        QString icon;
        QString title;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // Carries over from one test to the next, because init clears only the notices. A test that
    // depends on it sets it before its notifier asks.
    QStringList capabilities{u"actions"_s, u"body"_s};
    QList<Notice> notices;

public slots:
    QStringList GetCapabilities() { return capabilities; }

    // The name and parameter types form the D-Bus method that callers look up, so changing a type
    // here would make their calls miss it. Ids start at 1, as the counter is raised before it is
    // used; the notification standard does not allow 0.
    uint Notify(const QString &application, uint replaces, const QString &icon, const QString &title,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(timeout);
        notices.append({++m_lastId, application, icon, title, body, actions, hints});
        return m_lastId;
    }

    // What the desktop does when the user clicks the notice.
    void click(uint id)
    {
        // The action goes out before the close: a listener that forgets a notice once it is closed
        // could no longer tell what the action belonged to.
        emit ActionInvoked(id, u"default"_s);
        emit NotificationClosed(id, 2);
    }

signals:
    void ActionInvoked(uint id, const QString &action);
    void NotificationClosed(uint id, uint reason);

private:
    // init does not reset it, so an id is not used twice within a test run.
    uint m_lastId = 0;
};

class ReplyNotifierTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QDBusConnection> m_bus;
    std::unique_ptr<FakeNotifications> m_service;
    std::unique_ptr<StandIn> m_standIn;
    std::unique_ptr<TovanirChatApp> m_app;
    std::unique_ptr<QWindow> m_window;

    // The spy is attached before the send, so the signal cannot slip by unseen. A timeout ends the
    // whole run with qFatal, since QVERIFY returns no value and cannot be used in a function that
    // must return a Message.
    Message sendAndWait(const QString &text)
    {
        QSignalSpy finished(m_app->chat(), &ChatStore::replyFinished);
        m_app->chat()->send(text, {});
        if (!finished.wait(20'000))
            qFatal("the reply did not finish");
        return finished.first().first().value<Message>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under a session bus (scripts/test-session)");
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notifications"_s));
        m_service = std::make_unique<FakeNotifications>();
        QVERIFY(m_bus->registerObject(u"/org/freedesktop/Notifications"_s, m_service.get(),
                                      QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
        // The name is claimed last, when the object can already answer, because a client may call
        // as soon as it sees the name. This fails if another process holds the name, such as a
        // real desktop's notification service.
        QVERIFY(m_bus->registerService(u"org.freedesktop.Notifications"_s));
        ReplyEngine::setPollIntervalForTesting(10ms);
        m_standIn = std::make_unique<StandIn>();
        m_standIn->exportBaseUrls();
    }

    void cleanupTestCase()
    {
        // The app goes first, so the service it talks to is still registered while it shuts down.
        m_app.reset();
        m_bus->unregisterService(u"org.freedesktop.Notifications"_s);
        QDBusConnection::disconnectFromBus(u"fake-notifications"_s);
    }

    void init()
    {
        m_app.reset();
        TestEnvironment::current().clearAppData();
        m_standIn->reset();
        m_service->notices.clear();
        m_app = std::make_unique<TovanirChatApp>();
        m_app->settings()->useAPIKeyForThisRun(u"sk-standin"_s);
        m_app->settings()->setNotificationsEnabled(true);
        m_app->startUp();
        m_window = std::make_unique<QWindow>();
        // The window is not shown here, so a test starts with it inactive and the app in the
        // background.
        m_app->notifier()->watch(m_window.get());
    }

    void aReplyInTheBackgroundIsAnnouncedAndItsNoticeOpensTheChat()
    {
        QVERIFY(!m_window->isActive());
        const Message reply = sendAndWait(u"Hello there"_s);
        // The Notify call still has to cross the bus after the reply has finished, so this runs
        // the event loop until the fake has received it.
        QTRY_COMPARE(m_service->notices.size(), 1);
        const FakeNotifications::Notice notice = m_service->notices.first();
        QCOMPARE(notice.application, u"Tovanir Chat"_s);
        QCOMPARE(notice.icon, u"app.tovanir.chat"_s);
        QCOMPARE(notice.title, u"Chat"_s);
        QCOMPARE(notice.body, ReplyNotifier::noticeText(reply));
        // The line above only ties the body to noticeText; the fixed text also catches a mistake
        // inside noticeText itself.
        QCOMPARE(notice.body, u"Stand-in reply"_s);
        QCOMPARE(notice.actions.value(0), u"default"_s);
        QCOMPARE(notice.hints.value(u"desktop-entry"_s).toString(), u"app.tovanir.chat"_s);

        QSignalSpy chatOpened(m_app->notifier(), &ReplyNotifier::chatOpened);
        QSignalSpy runOpened(m_app->notifier(), &ReplyNotifier::runOpened);
        m_service->click(notice.id);
        QVERIFY(chatOpened.wait(5000));
        // init never showed the window, so being visible now is the work of the click.
        QVERIFY(m_window->isVisible());
        QCOMPARE(runOpened.count(), 0);
    }

    void aFailedRunIsAnnouncedUnderTheMiniAppsNameAndItsNoticeOpensTheRun()
    {
        const MiniApp miniApp = m_app->miniApps()->add(u"Letters"_s, u"Write a letter."_s, {});
        // The create request is answered with status 400, and the message in its error body is
        // what the notice has to show.
        m_standIn->script({{u"faults"_s, QJsonArray{StandInFaults::fault("create", {{u"status"_s, 400}, {u"body"_s, uR"({"error":{"message":"The prompt is too long."}})"_s}})}}});
        QSignalSpy finished(m_app->runs(), &RunStore::runFinished);
        m_app->runs()->run(miniApp);
        QVERIFY(finished.wait(20'000));
        QTRY_COMPARE(m_service->notices.size(), 1);
        const FakeNotifications::Notice notice = m_service->notices.first();
        QCOMPARE(notice.title, u"Letters"_s);
        QCOMPARE(notice.body, u"The prompt is too long."_s);

        QSignalSpy runOpened(m_app->notifier(), &ReplyNotifier::runOpened);
        m_service->click(notice.id);
        QVERIFY(runOpened.wait(5000));
        // The signal carries the mini app's id as text, not an id of the run.
        QCOMPARE(runOpened.first().first().toString(), uuidText(miniApp.id));
    }

    // A quiet reply, then one that is announced: only the second notice arrives, and calls
    // reach the service in order, so the first sent none.
    void nothingIsAnnouncedWhileTheWindowIsActiveOrWithTheSettingOff_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("enabled");
        // Each row leaves one reason for silence: here the setting is on and only the active
        // window can hold the notice back, below the window is inactive and only the setting can.
        QTest::newRow("window active") << true << true;
        QTest::newRow("notifications off") << false << false;
    }

    void nothingIsAnnouncedWhileTheWindowIsActiveOrWithTheSettingOff()
    {
        QFETCH(bool, active);
        QFETCH(bool, enabled);
        m_app->settings()->setNotificationsEnabled(enabled);
        if (active) {
            m_window->show();
            m_window->requestActivate();
            // Activation happens some time after the request; sending earlier could let the reply
            // finish with the window still inactive.
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        }
        sendAndWait(u"The first"_s);

        m_app->settings()->setNotificationsEnabled(true);
        // Another window of the desktop takes the focus.
        QWindow other;
        other.show();
        other.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!m_window->isActive());
        sendAndWait(u"The second"_s);
        QTRY_COMPARE(m_service->notices.size(), 1);
        // Two questions and two replies: the first reply did take place, it was just not
        // announced.
        QCOMPARE(m_app->chat()->messages().size(), 4);
    }

    void aStoppedReplyIsNotAnnounced()
    {
        // So many polls keep the reply pending that only the stop can end it.
        m_standIn->script({{u"pollsUntilDone"_s, 100000}});
        QSignalSpy finished(m_app->chat(), &ChatStore::replyFinished);
        m_app->chat()->send(u"Stop me"_s, {});
        // With a response id known, the stop falls in the polling and not in the create request.
        QTRY_VERIFY(m_app->chat()->pendingReply() && m_app->chat()->pendingReply()->responseId);
        m_app->chat()->stop();
        runBlocking(m_app->chat()->waitUntilIdle());
        QCOMPARE(finished.count(), 0);
    }

    // A service that reads markup in a notice's text gets the reply's text escaped, so a reply
    // cannot make it load an image or show a link; one that does not gets it as written.
    void markupInAReplyIsShownAsText_data()
    {
        QTest::addColumn<bool>("readsMarkup");
        QTest::addColumn<QString>("body");
        // Quote marks are escaped along with the angle brackets and the ampersand, as
        // QString::toHtmlEscaped does.
        QTest::newRow("service reads markup") << true << u"A &lt;img src=&quot;file:///etc/passwd&quot;&gt; &amp; more"_s;
        QTest::newRow("plain service") << false << u"A <img src=\"file:///etc/passwd\"> & more"_s;
    }

    void markupInAReplyIsShownAsText()
    {
        QFETCH(bool, readsMarkup);
        QFETCH(QString, body);
        m_service->capabilities = readsMarkup ? QStringList{u"actions"_s, u"body"_s, u"body-markup"_s}
                                              : QStringList{u"actions"_s, u"body"_s};
        // The capabilities are asked for once per notifier: a new one asks again.
        DesktopNotifications notifications;
        notifications.show(u"Chat"_s, u"A <img src=\"file:///etc/passwd\"> & more"_s, u"chat"_s);
        QTRY_COMPARE(m_service->notices.size(), 1);
        QCOMPARE(m_service->notices.first().body, body);
    }

    void noticeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        QTest::newRow("first line") << u"Hello.\nMore below."_s << u"Hello."_s;
        // Leading blank lines, the heading marks and the trailing spaces all go, and the list
        // below is not reached.
        QTest::newRow("heading marks dropped") << u"\n\n## Your plan  \n- one"_s << u"Your plan"_s;
        // 300 characters become 199 and an ellipsis, 200 in total.
        QTest::newRow("long line cut") << QString(300, u'x') << QString(199, u'x') + u'\u2026';
    }

    void noticeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, notice);
        Message reply = Message::pendingReply();
        reply.status = Message::Status::Done;
        reply.text = text;
        QCOMPARE(ReplyNotifier::noticeText(reply), notice);
        // The text is still set from above, so this also shows that a failed reply gives its error
        // and not its text.
        reply.status = Message::Status::Failed;
        reply.error = MessageError{u"Couldn't reach OpenAI."_s};
        QCOMPARE(ReplyNotifier::noticeText(reply), u"Couldn't reach OpenAI."_s);
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QGuiApplication app(argc, argv);
    // Locals are destroyed in reverse order, so the test and the window it owns go before the
    // QGuiApplication that a QWindow needs, and the environment goes last.
    ReplyNotifierTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_replynotifier.moc"

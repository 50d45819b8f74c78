/*
 * Builds QML windows in this process, drives them by nested event loops, and prints timings and
 * memory readings on standard output. The entry point loads the conversation and publishes the app
 * before a window is made, then one branch runs the requested measurement and its result becomes
 * the return value. Scrolling, idling and typing build a `Screen`, whose constructor times the
 * first frame, while the late-content measurement starts with a window already drawing. Background
 * work is given time to finish before a clock starts, so that start-up cost stays out of the later
 * figures.
 */
#include "Sides.h"

#include "app/TovanirChatApp.h"
#include "screens/common/StoreSingletons.h"

#include <QAccessible>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QByteArray chatScreen = R"(
import QtQuick
import QtQuick.Controls
import Tovanir.Chat
ApplicationWindow {
    width: 520; height: 860; visible: true
    ChatView { anchors.fill: parent }
}
)";

// The object name matches the one `scrollToTop` looks up, so the same scrolling code drives this
// list and the chat screen. The window size matches `chatScreen` as well, which keeps a page the
// same order of height on both sides.
const QByteArray plainList = R"(
import QtQuick
import QtQuick.Controls
import Tovanir.Chat
ApplicationWindow {
    width: 520; height: 860; visible: true
    ListView {
        objectName: "messageList"
        anchors.fill: parent
        spacing: 22
        model: MessageListModel {}
        Component.onCompleted: positionViewAtEnd()
        delegate: Text {
            required property var message
            width: ListView.view.width
            wrapMode: Text.Wrap
            text: message.text
        }
    }
}
)";

// A window that keeps drawing (a small turning square), so that every frame's interval is
// seen, and shows its content only once `showing` is set.
const QByteArray shownLater = R"(
import QtQuick
import QtQuick.Controls
import Tovanir.Chat
ApplicationWindow {
    id: root
    property bool showing: false
    property string replyText: ""
    width: 520; height: 860; visible: true
    Loader {
        anchors.fill: parent
        active: root.showing
        sourceComponent: %1
    }
    Rectangle {
        width: 8; height: 8; color: "red"
        RotationAnimation on rotation { from: 0; to: 360; duration: 1000; loops: Animation.Infinite }
    }
}
)";

// Both contents replace `%1` in `shownLater`, so they are compiled inside that document. This is
// why `plainContent` can read `root.replyText`, an id and a property it does not declare itself.
const QByteArray chatContent = "ChatView {}";
const QByteArray plainContent = R"(Flickable {
        contentHeight: text.height
        Text {
            id: text
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.replyText
        }
    })";

// Names must hold no space: the reader splits a line at spaces and keeps it when there are exactly
// two parts. For example, 42 pages print as "scroll-pages 42.000".
void print(const char *name, double value) { std::printf("%s %.3f\n", name, value); }

// Waits for the window's next frame, drawing one if nothing asked for it; false after 5 s.
bool waitForFrame(QQuickWindow *window)
{
    QEventLoop loop;
    bool drawn = false;
    // The signal can come from the render thread. With `loop` as context the lambda runs in this
    // thread, where touching `drawn` and `loop` needs no lock.
    const QMetaObject::Connection connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // Asked for after connecting, so the frame it causes cannot pass unnoticed.
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    return drawn;
}

// Events keep being handled during the wait, so animations, timers and queued results go on; a
// plain sleep would stop them.
void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// User and system time of every thread of the process (the renderer's and the decoders' too).
double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Seconds and microseconds are both brought to milliseconds: 2 s and 500,000 µs give 2000 +
    // 500 = 2500.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// `field` includes its colon. A line such as "VmHWM:   123456 kB" yields 123456: the name is cut
// off, the padding trimmed and the first word parsed. An unreadable file or absent field gives 0.
long statusKilobytes(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The engine owns the window, so `window` is valid only as long as this object. It is null when
// the QML did not load, and callers must check it before `find`, which dereferences it.
struct Screen
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    double firstFrame = 0;

    explicit Screen(const QByteArray &qml)
    {
        engine.addImportPath(u"qrc:/"_s);
        QElapsedTimer clock;
        // Started before loading, so `firstFrame` covers compiling the QML, creating the items and
        // drawing them. It stays 0 if no frame arrives in time.
        clock.start();
        engine.loadData(qml);
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (window && waitForFrame(window))
            firstFrame = clock.nsecsElapsed() / 1e6;
    }

    QQuickItem *find(const QString &name) const { return window->findChild<QQuickItem *>(name); }
};

// `y` is in the list's content coordinates, not the viewport's. The result is null where no row
// lies, as in the spacing between rows.
QQuickItem *listItemAt(QQuickItem *list, qreal y)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(qreal, list->width() / 2),
                              Q_ARG(qreal, y));
    return item;
}

// The first row in the viewport (below the list's header, if any), or -1.
int firstIndexInView(QQuickItem *list)
{
    const qreal top = list->property("contentY").toReal();
    // Steps over gaps, where `indexAt` gives -1. With a gap of 22 px starting at `top`, the probes
    // at 0 to 20 miss and the one at 24 finds the row.
    for (qreal y = top; y < top + list->height(); y += 4) {
        int index = -1;
        QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, list->width() / 2),
                                  Q_ARG(qreal, y));
        if (index >= 0)
            return index;
    }
    return -1;
}

// From the end of the list to its first row a page at a time: each page is drawn, then drawn
// again so that what it loaded settles. The pixels are measured on the rows themselves (how far
// the row at the top moved), so a list whose estimate of its height changes is not credited
// with a jump.
int scrollToTop(Screen &screen)
{
    QQuickItem *list = screen.find(u"messageList"_s);
    if (!list)
        return 1;
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    waitForFrame(screen.window);
    spin(1000);
    QThreadPool::globalInstance()->waitForDone();

    QElapsedTimer clock;
    clock.start();
    const double cpuStart = cpuMilliseconds();
    double pixels = 0;
    int pages = 0;
    const qreal page = list->height();
    while (pages < 100000) {
        const qreal contentY = list->property("contentY").toReal();
        // The list may destroy this row once it leaves the view; the guarded pointer then becomes
        // null and the page adds no pixels.
        const QPointer<QQuickItem> top = listItemAt(list, contentY + 1);
        const qreal before = top ? top->y() - contentY : 0;
        const qreal originY = list->property("originY").toReal();
        // A list's origin need not be 0, since it shifts as row heights become known, so the clamp
        // uses `originY` read afresh for each page.
        list->setProperty("contentY", std::max(originY, contentY - page));
        waitForFrame(screen.window);
        waitForFrame(screen.window);
        ++pages;
        if (top)
            pixels += top->y() - list->property("contentY").toReal() - before;
        if (list->property("atYBeginning").toBool())
            break;
    }
    // Decoding or other pool work begun by scrolling is waited for, so its cost falls inside both
    // times.
    QThreadPool::globalInstance()->waitForDone();
    const double wall = clock.nsecsElapsed() / 1e6;
    const double cpu = cpuMilliseconds() - cpuStart;
    const int firstShown = firstIndexInView(list);
    print("first-frame-ms", screen.firstFrame);
    print("scroll-cpu-ms", cpu);
    print("scroll-wall-ms", wall);
    print("scroll-pages", pages);
    print("scroll-pixels", pixels);
    print("peak-kb", statusKilobytes("VmHWM:"));
    return firstShown == 0 ? 0 : 1;
}

// Shows the content over a window already drawing, and takes the longest interval between two
// of the 60 frames that follow.
int showLater(const QByteArray &content)
{
    Screen screen(QByteArray(shownLater).replace("%1", content));
    if (!screen.window)
        return 1;
    spin(1000);
    QList<qint64> frames;
    QElapsedTimer clock;
    QObject::connect(screen.window, &QQuickWindow::frameSwapped, screen.window, [&] {
        frames << clock.nsecsElapsed();
    });
    clock.start();
    // Message 1 is the reply that follows the question. It is set before `showing`, so the Text is
    // created with its full content.
    if (content == plainContent)
        screen.window->setProperty("replyText", StoreSingletons::app()->chat()->messages().value(1).text);
    screen.window->setProperty("showing", true);
    // Until 60 frames were drawn after the content showed: a side that blocks for seconds is
    // still measured, not cut short.
    const QDeadlineTimer deadline(120000);
    while (frames.size() < 60 && !deadline.hasExpired())
        spin(100);
    // The first entry counts from the clock's start, just before the content was created, so a
    // block during creation is included. Frames at 900, 916 and 932 ms give 900.
    qint64 longest = frames.value(0);
    for (qsizetype index = 1; index < frames.size(); ++index)
        longest = std::max(longest, frames[index] - frames[index - 1]);
    print("longest-frame-ms", longest / 1e6);
    print("frames", frames.size());
    print("peak-kb", statusKilobytes("VmHWM:"));
    return frames.size() >= 60 ? 0 : 1;
}

void clickMessageField(Screen &screen)
{
    QQuickItem *field = screen.find(u"messageField"_s);
    if (!field)
        return;
    // The click is delivered in window coordinates, hence the mapping from the field's own.
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(screen.window, Qt::LeftButton, {}, centre.toPoint());
}

int idleAfterClick()
{
    Screen screen(chatScreen);
    if (!screen.window)
        return 1;
    spin(3000);
    clickMessageField(screen);
    QQuickItem *field = screen.find(u"messageField"_s);
    // Without focus the click missed its purpose, and the idle figures would describe another
    // state.
    if (!field || !field->hasActiveFocus())
        return 1;
    spin(1000);
    const long residentBefore = statusKilobytes("VmRSS:");
    const double cpuBefore = cpuMilliseconds();
    constexpr int idle = 30000;
    spin(idle);
    print("growth-kb", statusKilobytes("VmRSS:") - residentBefore);
    // CPU time over wall time: 150 ms in 30,000 gives 0.5 %. Threads are summed, so several busy
    // ones can exceed 100.
    print("cpu-percent", (cpuMilliseconds() - cpuBefore) / idle * 100);
    print("accessibility", QAccessible::isActive() ? 1 : 0);
    return 0;
}

int typing()
{
    Screen screen(chatScreen);
    if (!screen.window)
        return 1;
    spin(2000);
    QThreadPool::globalInstance()->waitForDone();
    clickMessageField(screen);
    QQuickItem *field = screen.find(u"messageField"_s);
    if (!field || !field->hasActiveFocus())
        return 1;
    waitForFrame(screen.window);
    const QByteArray keys = "the quick brown foxes";
    double total = 0;
    // The text has 21 characters and the cut drops the last, so "the quick brown foxe" is typed
    // and later compared with the field.
    for (const char key : keys.left(20)) {
        QEventLoop loop;
        QObject::connect(screen.window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(screen.window, key);
        loop.exec();
        total += clock.nsecsElapsed() / 1e6;
    }
    print("typing-ms", total);
    return field->property("text").toString() == QString::fromLatin1(keys.left(20)) ? 0 : 1;
}

} // namespace

int Sides::run(const QString &side)
{
    TovanirChatApp app;
    app.chat()->load();
    // Must precede the branches below, because `showLater` reads the conversation through this
    // singleton. Each `Screen` is local to its branch or function and is gone before `app` is
    // destroyed.
    StoreSingletons::setApp(&app);
    // An unknown side name matches no branch and so reports failure.
    int status = 1;
    if (side == u"conversation-chat") {
        Screen screen(chatScreen);
        status = screen.window ? scrollToTop(screen) : 1;
    } else if (side == u"conversation-plain") {
        Screen screen(plainList);
        status = screen.window ? scrollToTop(screen) : 1;
    } else if (side == u"reply-chat") {
        status = showLater(chatContent);
    } else if (side == u"reply-plain") {
        status = showLater(plainContent);
    } else if (side == u"idle") {
        status = idleAfterClick();
    } else if (side == u"typing") {
        status = typing();
    }
    std::fflush(stdout);
    return status;
}

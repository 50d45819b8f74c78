#include "platform/ScreenSleep.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct State
{
    bool heldOff = false;
    // The service's cookie for our inhibition, once its answer has come.
    std::optional<uint> cookie;
};

State &state()
{
    static State instance;
    return instance;
}

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(u"org.freedesktop.ScreenSaver"_s, u"/org/freedesktop/ScreenSaver"_s,
                                          u"org.freedesktop.ScreenSaver"_s, method);
}

void release(uint cookie)
{
    QDBusMessage call = screenSaverCall(u"UnInhibit"_s);
    call << cookie;
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace

namespace ScreenSleep {

void holdOff()
{
    State &current = state();
    if (current.heldOff)
        return;
    current.heldOff = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = screenSaverCall(u"Inhibit"_s);
    call << u"Tovanir Chat"_s << QCoreApplication::translate("ScreenSleep", "Dictating a message");
    // Asynchronous: a slow or missing service must not hold up the recording.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError())
            return;
        State &now = state();
        // The recording may have ended, or a newer hold begun, while the answer was on its way.
        if (now.heldOff && !now.cookie)
            now.cookie = reply.value();
        else
            release(reply.value());
    });
}

void allow()
{
    State &current = state();
    current.heldOff = false;
    if (const std::optional<uint> cookie = std::exchange(current.cookie, std::nullopt))
        release(*cookie);
}

} // namespace ScreenSleep

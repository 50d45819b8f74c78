#include "platform/DesktopNotifications.h"

#include <QCoroDBus>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
const QString service = u"org.freedesktop.Notifications"_s;
const QString path = u"/org/freedesktop/Notifications"_s;
const QString interface = u"org.freedesktop.Notifications"_s;
// The action of a click on the notice itself.
const QString defaultAction = u"default"_s;

QDBusMessage notificationsCall(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}
} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent) {}

void DesktopNotifications::show(const QString &title, const QString &body, const QString &key)
{
    // The bus is reached only once there is something to show: a command-line host that never
    // shows a notice never looks for a session bus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (!m_listening) {
        m_listening = true;
        bus.connect(service, path, interface, u"ActionInvoked"_s, this, SLOT(actionInvoked(uint, QString)));
        bus.connect(service, path, interface, u"NotificationClosed"_s, this, SLOT(notificationClosed(uint, uint)));
    }
    send(title, body, key);
}

QCoro::Task<> DesktopNotifications::send(QString title, QString body, QString key)
{
    const QPointer<DesktopNotifications> self(this);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!m_capabilities) {
        const QDBusPendingReply<QStringList> capabilities = co_await bus.asyncCall(notificationsCall(u"GetCapabilities"_s));
        if (!self)
            co_return;
        m_capabilities = capabilities.isError() ? QStringList() : capabilities.value();
    }
    // A service that reads markup in the body would otherwise follow links and load images
    // named in a reply's text.
    if (m_capabilities->contains(u"body-markup"_s))
        body = body.toHtmlEscaped();

    QDBusMessage notify = notificationsCall(u"Notify"_s);
    const QVariantMap hints{{u"desktop-entry"_s, u"app.tovanir.chat"_s}, {u"category"_s, u"im.received"_s}};
    //: The button on a desktop notification that opens the chat or mini app it is about.
    const QStringList actions{defaultAction, tr("Open")};
    notify << u"Tovanir Chat"_s << uint(0) << u"app.tovanir.chat"_s << title << body << actions << hints << -1;
    const QDBusPendingReply<uint> id = co_await bus.asyncCall(notify);
    if (self && !id.isError())
        m_keys.insert(id.value(), key);
}

void DesktopNotifications::actionInvoked(uint id, const QString &action)
{
    if (action == defaultAction && m_keys.contains(id))
        emit activated(m_keys.value(id));
}

void DesktopNotifications::notificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    m_keys.remove(id);
}

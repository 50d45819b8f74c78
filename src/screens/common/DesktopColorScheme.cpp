/*
 * Keeps one dark flag in step with the desktop. The constructor takes it from the environment
 * variable, or else subscribes to the portal's change signal and asks for the current value
 * without blocking. The reply and later signals both pass through unwrapScheme() and setScheme(),
 * so without the override the flag stays false until one of them reports a preference for dark.
 */
#include "screens/common/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace {
const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceGroup = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;
// The portal's values: 0 no preference, 1 prefer dark, 2 prefer light.
constexpr uint preferDark = 1;

// The portal wraps the value in one or two variants depending on its version.
uint unwrapScheme(QVariant value)
{
    // A number inside two variants takes two passes, a bare one none. A value that is not a number
    // ends as 0, no preference.
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.toUInt();
}
} // namespace

DesktopColorScheme::DesktopColorScheme(QObject *parent) : QObject(parent)
{
    if (const QString forced = qEnvironmentVariable("TOVANIR_COLOR_SCHEME"); !forced.isEmpty()) {
        // Every other non-empty value means light, and returning here leaves the portal unwatched.
        m_dark = forced == "dark"_L1;
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read is sent, so a change made while the read is under way still
    // arrives.
    bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    read << appearanceGroup << colorSchemeKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QVariant> reply = *watcher;
        if (!reply.isError())
            setScheme(unwrapScheme(reply.value()));
    });
}

void DesktopColorScheme::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    // The portal sends this signal for its other settings too.
    if (group == appearanceGroup && key == colorSchemeKey)
        setScheme(unwrapScheme(value.variant()));
}

void DesktopColorScheme::setScheme(uint scheme)
{
    // 0 and 2 both give false, so a change between them emits nothing.
    const bool dark = scheme == preferDark;
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}

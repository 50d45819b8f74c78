#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

// Notices on the desktop through the freedesktop Notifications service on the session bus: a
// title, a line of text and a click on the notice that comes back as activated() with the key
// it was shown with. Without a session bus or such a service a notice goes nowhere. Lives on
// the main thread.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifications(QObject *parent = nullptr);

    // Shows a notice with the app's name and icon. The body is shown as plain text, whatever
    // markup it holds.
    void show(const QString &title, const QString &body, const QString &key);

signals:
    // The user clicked the notice shown with the key.
    void activated(const QString &key);

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id, uint reason);

private:
    QCoro::Task<> send(QString title, QString body, QString key);

    bool m_listening = false;
    // What the service says it can do, asked once, before the first notice.
    std::optional<QStringList> m_capabilities;
    // The keys of the notices still on show, by the service's id.
    QHash<uint, QString> m_keys;
};

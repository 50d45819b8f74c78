#pragma once

#include "platform/DesktopNotifications.h"
#include "storage/Message.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

class TovanirChatApp;

// Tells the user of a chat reply or a mini-app run that ends, done or failed, while the
// window is not the active one: a desktop notice (the chat or the mini app as its title, the
// reply's first line or the failure as its text) and a request for the window's attention. A
// click on the notice raises the window and asks the screens to show that chat or run. Nothing
// is announced while the window is active, before a window is watched, or with the setting off.
class ReplyNotifier : public QObject
{
    Q_OBJECT

public:
    explicit ReplyNotifier(TovanirChatApp *app);

    // The window whose activity decides and which a click raises.
    void watch(QWindow *window);

    // The text of a notice about the reply: its failure, or its first line of text (a heading
    // without its marks).
    static QString noticeText(const Message &reply);

signals:
    // The user clicked a notice: the screens show the chat, or the run of the mini app (its id
    // in text form).
    void chatOpened();
    void runOpened(const QString &appId);

private:
    void announce(const QString &title, const Message &reply, const QString &key);
    void open(const QString &key);

    TovanirChatApp *m_app;
    DesktopNotifications m_notifications;
    QPointer<QWindow> m_window;
};

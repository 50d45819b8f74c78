#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QWindow>

// One window per data folder: the running app listens on a local socket named after its data
// folder, in the user's runtime folder, and a later start asks it to bring its window to the
// front instead of opening a second one.
class RunningInstance : public QObject
{
    Q_OBJECT

public:
    // Asks the app already running on this data folder to raise its window; true once it has
    // answered that it did. Touches nothing in the data folder.
    static bool raiseRunningWindow();

    explicit RunningInstance(QObject *parent = nullptr);

    // Starts answering later starts, raising this window. Called while holding the data
    // folder's lock, so a socket left behind by a crashed app can be replaced safely.
    void listen(QWindow *window);

private:
    void raiseWindow();

    QLocalServer m_server;
    QPointer<QWindow> m_window;
};

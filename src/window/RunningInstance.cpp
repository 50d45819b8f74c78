/*
 * Lets a second start find the running app through a local socket and have its window raised. The
 * starting side blocks while it connects, sends one line and waits for the expected answer; a
 * timeout, an error or another reply all return false. The listening side works from the event
 * loop, takes one request per connection and then hangs up. Both sides derive the socket's name
 * from the data folder, which is how they meet.
 */
#include "RunningInstance.h"

#include "storage/DataDirectory.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
const QByteArray raiseRequest = "raise\n";
const QByteArray raisedAnswer = "raised\n";
constexpr int answerTimeoutMs = 2000;

QString serverName()
{
    // Hashing turns a path of any length into 16 hex digits without slashes, which suits the short
    // limit on Unix socket paths.
    const QByteArray folder = QCryptographicHash::hash(dataDirectory().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = u"tovanir-chat-"_s + QString::fromLatin1(folder);
    return runtime.isEmpty() ? name : runtime + u'/' + name;
}
} // namespace

bool RunningInstance::raiseRunningWindow()
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(answerTimeoutMs))
        return false;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return false;
    // The 7 bytes of the answer may arrive in pieces. Each wait has its own 2 seconds.
    while (socket.bytesAvailable() < raisedAnswer.size()) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            return false;
    }
    return socket.readAll() == raisedAnswer;
}

RunningInstance::RunningInstance(QObject *parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // An incomplete line stays buffered until a later readyRead completes it.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == raiseRequest) {
                    raiseWindow();
                    socket->write(raisedAnswer);
                }
                // Disconnecting still sends the answer that is waiting to be written.
                socket->disconnectFromServer();
            });
        }
    });
}

void RunningInstance::listen(QWindow *window)
{
    m_window = window;
    const QString name = serverName();
    if (!m_server.listen(name)) {
        // Only a crashed app leaves the socket behind: the data folder's lock is ours.
        QLocalServer::removeServer(name);
        if (!m_server.listen(name))
            qWarning("Tovanir Chat: a second start cannot reach this window: %s", qPrintable(m_server.errorString()));
    }
}

void RunningInstance::raiseWindow()
{
    if (!m_window)
        return;
    if (m_window->windowStates() & Qt::WindowMinimized)
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

// The network plugin: HTTP through one QNetworkAccessManager, with Qt Network behind it, loaded
// only by a program that calls a service (see core/Plugins.h).
#include "openai/NetworkPlugin.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtPlugin>

#include <cstring>

namespace {
constexpr std::chrono::seconds requestIdleLimit{60};

QNetworkAccessManager &sharedNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setTransferTimeout(int(std::chrono::milliseconds(requestIdleLimit).count()));
    }
    return *manager;
}

// Connection and proxy failures and a broken transfer, as opposed to the errors Qt derives
// from an HTTP status (which include ProtocolInvalidOperationError for a 400).
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

// A request body that can be read once and never rewound. Qt's HTTP layer sends a request again
// by itself when its connection closes before an answer starts, rewinding the body to do so; a
// body that refuses to rewind makes that second attempt fail instead, so a request the service
// may already have acted on (a create, an upload) reaches it at most once.
class SingleUseBody : public QIODevice
{
public:
    SingleUseBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The end of a sequential device is told by -1; 0 would mean "nothing yet".
        if (m_read == m_bytes.size())
            return -1;
        const qint64 count = std::min(maxSize, qint64(m_bytes.size()) - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

QNetworkRequest networkRequest(const HttpRequest &request)
{
    QNetworkRequest network(request.url);
    for (const auto &[name, value] : request.headers)
        network.setRawHeader(name, value);
    if (request.idleLimit)
        network.setTransferTimeout(int(request.idleLimit->count()));
    return network;
}

// A GET that Qt sends again only asks again; every other method carries a body or an action
// that the service must see once at most.
QNetworkReply *send(HttpRequest request)
{
    QNetworkRequest network = networkRequest(request);
    if (request.method == "GET")
        return sharedNetwork().sendCustomRequest(network, request.method, request.body);
    // Without a length Qt would copy the body into a buffer of its own, which it can rewind.
    network.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    network.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new SingleUseBody(std::move(request.body), nullptr);
    QNetworkReply *reply = sharedNetwork().sendCustomRequest(network, request.method, device);
    device->setParent(reply);
    return reply;
}

class NetworkReplyExchange : public HttpExchange
{
public:
    explicit NetworkReplyExchange(QNetworkReply *reply) : m_reply(reply) { m_reply->setParent(nullptr); }
    ~NetworkReplyExchange() override { m_reply->deleteLater(); }

    void abort() override { m_reply->abort(); }

    QCoro::Task<HttpAnswer> answer() override
    {
        co_await m_reply;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid() || isTransportFailure(m_reply->error()))
            co_return HttpAnswer{};
        co_return HttpAnswer{status.toInt(), m_reply->readAll()};
    }

private:
    QNetworkReply *m_reply;
};
} // namespace

class NetworkAccessPlugin : public QObject, public NetworkPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.tovanir.chat.NetworkPlugin/1")
    Q_INTERFACES(NetworkPlugin)

public:
    std::unique_ptr<HttpExchange> start(HttpRequest request) override
    {
        return std::make_unique<NetworkReplyExchange>(send(std::move(request)));
    }
};

#include "NetworkAccessPlugin.moc"

#include "openai/HttpTransport.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
constexpr std::chrono::seconds requestIdleLimit{60};
constexpr std::chrono::seconds transferLimit{300};

// Connection and proxy failures and a broken transfer, as opposed to the errors Qt derives
// from an HTTP status (which include ProtocolInvalidOperationError for a 400).
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

APIError errorFromAnswer(APIError::Service service, int status, const QByteArray &body)
{
    const QString fallback = APIError::fallbackMessage(status);
    const QJsonValue error = QJsonDocument::fromJson(body).object().value("error"_L1);
    if (!error.isObject())
        return APIError(service, fallback, status);
    const QJsonObject fields = error.toObject();
    const QJsonValue message = fields.value("message"_L1);
    const QJsonValue code = fields.value("code"_L1);
    return APIError(service, message.isString() ? message.toString() : fallback, status,
                    code.isString() ? std::optional(code.toString()) : std::nullopt);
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

// A GET that Qt sends again only asks again; every other method carries a body or an action
// that the service must see once at most.
QNetworkReply *send(QNetworkRequest request, const QByteArray &method, QByteArray body)
{
    if (method == "GET")
        return sharedNetwork().sendCustomRequest(request, method, body);
    // Without a length Qt would copy the body into a buffer of its own, which it can rewind.
    request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *device = new SingleUseBody(std::move(body), nullptr);
    QNetworkReply *reply = sharedNetwork().sendCustomRequest(request, method, device);
    device->setParent(reply);
    return reply;
}
} // namespace

QNetworkAccessManager &sharedNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setTransferTimeout(int(std::chrono::milliseconds(requestIdleLimit).count()));
    }
    return *manager;
}

QCoro::Task<QByteArray> perform(QNetworkRequest request, QByteArray method, QByteArray body,
                                APIError::Service service, CancelToken token)
{
    token.throwIfCancelled();

    QNetworkReply *reply = send(std::move(request), method, std::move(body));
    reply->setParent(nullptr);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    QObject::connect(token.notifier(), &detail::TaskState::cancelRequested, reply, &QNetworkReply::abort);
    QTimer transferTimer;
    transferTimer.setSingleShot(true);
    QObject::connect(&transferTimer, &QTimer::timeout, reply, &QNetworkReply::abort);
    transferTimer.start(transferLimit);

    co_await reply;

    // Only the task's own cancellation counts as cancelled; an abort by a time-out is a
    // network failure like any other, and so is an answer cut off after its status line.
    token.throwIfCancelled();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid() || isTransportFailure(reply->error()))
        throw APIError(service, QStringLiteral("Network error"), 0);
    const int status = statusAttribute.toInt();
    const QByteArray answer = reply->readAll();
    if (status >= 200 && status <= 299)
        co_return answer;
    throw errorFromAnswer(service, status, answer);
}

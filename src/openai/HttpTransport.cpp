#include "openai/HttpTransport.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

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

    QNetworkReply *reply = sharedNetwork().sendCustomRequest(request, method, body);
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

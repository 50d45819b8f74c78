#include "openai/HttpTransport.h"

#include "openai/NetworkPlugin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
constexpr std::chrono::seconds transferLimit{300};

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

QCoro::Task<QByteArray> perform(HttpRequest request, APIError::Service service, CancelToken token)
{
    token.throwIfCancelled();
    NetworkPlugin *network = networkPlugin();
    // Without its plugin the app cannot reach any service, as if it had no connection.
    if (!network)
        throw APIError(service, QStringLiteral("Network error"), 0);

    const std::unique_ptr<HttpExchange> exchange = network->start(std::move(request));
    // The timer is also the context of the cancellation's connection, which ends with this call.
    QTimer transferTimer;
    transferTimer.setSingleShot(true);
    QObject::connect(&transferTimer, &QTimer::timeout, [&exchange] { exchange->abort(); });
    QObject::connect(token.notifier(), &detail::TaskState::cancelRequested, &transferTimer,
                     [&exchange] { exchange->abort(); });
    transferTimer.start(transferLimit);

    const HttpAnswer answer = co_await exchange->answer();

    // Only the task's own cancellation counts as cancelled; an abort by a time-out is a
    // network failure like any other, and so is an answer cut off after its status line.
    token.throwIfCancelled();
    if (!answer.status)
        throw APIError(service, QStringLiteral("Network error"), 0);
    if (*answer.status >= 200 && *answer.status <= 299)
        co_return answer.body;
    throw errorFromAnswer(service, *answer.status, answer.body);
}

/*
 * Turns each API operation into one HTTP request and its answer into typed data. The public calls
 * choose method, path, body and time-out; send() adds the base URL, the key and the headers and
 * awaits perform(). The returned bytes are then decoded, and a successful answer that does not
 * decode becomes an APIError with status 0. Calls that take an id check it before anything is
 * sent.
 */
#include "openai/OpenAIClient.h"

#include "openai/HttpTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Shared by all clients and read at each send, so a change affects later requests only.
double timeoutScale = 1.0;

APIError invalidResponse()
{
    return APIError(APIError::Service::OpenAI, QStringLiteral("Invalid response"), 0);
}

// "." and ".." would name the current and the parent folder. No escape keeps them one path
// segment: Qt's URLs decode an escaped dot, and its HTTP layer then removes such segments, so
// a request for them would reach another path. The service has no response by either name.
void requireAddressable(const QString &responseId)
{
    if (responseId == "."_L1 || responseId == ".."_L1)
        throw APIError(APIError::Service::OpenAI, u"Response with id '%1' not found."_s.arg(responseId), 404);
}

FetchedResponse decodeFetched(QByteArray raw)
{
    std::optional<OpenAIResponse> response = OpenAIResponse::decode(raw);
    if (!response)
        throw invalidResponse();
    // The bytes are handed on only after decoding has read them.
    return FetchedResponse{std::move(*response), std::move(raw)};
}
} // namespace

OpenAIClient::OpenAIClient(QString apiKey) : m_apiKey(std::move(apiKey)) {}

QString OpenAIClient::baseURL()
{
    QString base = qEnvironmentVariable("OPENAI_BASE_URL", QStringLiteral("https://api.openai.com/v1"));
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

void OpenAIClient::setTimeoutScaleForTesting(double scale) { timeoutScale = scale; }

// The percent sign is escaped too, so an id that already looks escaped keeps its meaning: "a/b%2F"
// becomes "a%2Fb%252F". "?" and "#" are escaped as well and cannot start a query or fragment.
QByteArray OpenAIClient::encodedId(const QString &responseId)
{
    // The path characters other than "/": sub-delimiters, ":" and "@" stay as they are.
    return QUrl::toPercentEncoding(responseId, "!$&'()*+,;=:@");
}

QCoro::Task<QByteArray> OpenAIClient::send(QByteArray method, QByteArray path, QByteArray body,
                                           std::chrono::milliseconds timeout, CancelToken token) const
{
    HttpRequest request;
    request.url = QUrl(baseURL() + u'/' + QString::fromLatin1(path), QUrl::StrictMode);
    request.method = std::move(method);
    // Limits a stall, not the whole transfer. The product is cut to whole milliseconds: 20 s at a
    // scale of 0.25 gives 5000 ms.
    request.idleLimit = std::chrono::milliseconds(qint64(timeout.count() * timeoutScale));
    request.headers.emplaceBack("Authorization", "Bearer " + m_apiKey.toUtf8());
    // Must run before the body is moved away below. Requests without a body, such as a
    // cancellation, get no content type.
    if (!body.isEmpty())
        request.headers.emplaceBack("Content-Type", "application/json");
    request.body = std::move(body);
    co_return co_await perform(std::move(request), APIError::Service::OpenAI, std::move(token));
}

QCoro::Task<FetchedResponse> OpenAIClient::createResponse(QByteArray body, CancelToken token) const
{
    QByteArray raw = co_await send("POST", "responses", std::move(body), createTimeout, token);
    co_return decodeFetched(std::move(raw));
}

QCoro::Task<FetchedResponse> OpenAIClient::fetchResponse(QString responseId, CancelToken token) const
{
    // Thrown inside the coroutine, so the caller meets this error at its co_await, just like a 404
    // from the service.
    requireAddressable(responseId);
    QByteArray raw = co_await send("GET", "responses/" + encodedId(responseId), {}, fetchTimeout, token);
    co_return decodeFetched(std::move(raw));
}

QCoro::Task<OpenAIResponse> OpenAIClient::cancelResponse(QString responseId, CancelToken token) const
{
    requireAddressable(responseId);
    const QByteArray path = "responses/" + encodedId(responseId) + "/cancel";
    QByteArray raw = co_await send("POST", path, {}, cancelTimeout, token);
    co_return decodeFetched(std::move(raw)).response;
}

QCoro::Task<QStringList> OpenAIClient::listModels(CancelToken token) const
{
    const QByteArray raw = co_await send("GET", "models", {}, listTimeout, token);
    std::optional<QStringList> models = decodeModelList(raw);
    if (!models)
        throw invalidResponse();
    co_return *models;
}

// One malformed entry rejects the whole list, so the caller never gets a partial one. An empty
// array is a valid, empty list.
std::optional<QStringList> decodeModelList(const QByteArray &json)
{
    const QJsonValue data = QJsonDocument::fromJson(json).object().value("data"_L1);
    if (!data.isArray())
        return std::nullopt;
    struct Model
    {
        QString id;
        qint64 created;
    };
    QList<Model> models;
    for (const QJsonValue &entry : data.toArray()) {
        const QJsonValue id = entry.toObject().value("id"_L1);
        const QJsonValue created = entry.toObject().value("created"_L1);
        if (!id.isString())
            return std::nullopt;
        const bool hasCreated = !created.isUndefined() && !created.isNull();
        // A fraction is refused: for 17.5 toInteger() falls back to 0, which differs from 17.5. A
        // whole number written as 1e3 passes as 1000.
        if (hasCreated && (!created.isDouble() || created.toDouble() != double(created.toInteger())))
            return std::nullopt;
        // A missing or null time counts as 0, which places the model after those with positive
        // times.
        models.append(Model{id.toString(), hasCreated ? created.toInteger() : 0});
    }
    // Stability keeps the service's order among ties: times 5, 9, 5 for a, b, c give b, a, c.
    std::stable_sort(models.begin(), models.end(),
                     [](const Model &a, const Model &b) { return a.created > b.created; });
    QStringList ids;
    ids.reserve(models.size());
    for (const Model &model : models)
        ids.append(model.id);
    return ids;
}

/*
 * Answers the create, poll, cancel and model-list requests of a simulated OpenAI API. addTo()
 * registers the handlers with the server, each wrapped by keyed(), which looks up the bearer key
 * before the handler runs. create() checks the body, builds a SimulatedResponse with what the
 * Script supplies and stores it by id; poll() and cancel() later look it up in that same map.
 * Refusals are built by openAIError(), so they share one document shape.
 */
#include "OpenAIRoutes.h"

#include "Script.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Shows only the ends of a key, as the service does, so an error never repeats a key whole.
QString maskedKey(const QString &key)
{
    // A 40-character key shows 8 and 4 characters around 28 stars, a 6-character one shows 2 and 1
    // around 3. Head and tail together stay below the length of any non-empty key, so the star
    // count cannot go negative, and an empty key gives an empty string.
    const qsizetype head = std::min<qsizetype>(8, key.size() / 3);
    const qsizetype tail = std::min<qsizetype>(4, key.size() / 4);
    return key.left(head) + QString(key.size() - head - tail, QLatin1Char('*')) + key.right(tail);
}

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

std::optional<HttpResponse> checkCreateBody(const QJsonDocument &document)
{
    // A failed parse leaves a null document, which is no object either, so broken JSON and a
    // top-level array get the same answer.
    if (!document.isObject())
        return openAIError(
            400, QStringLiteral("We could not parse the JSON body of your request. (HINT: This likely "
                                "means you aren't using your HTTP library correctly. The OpenAI API "
                                "expects a JSON payload, but what was sent was not valid JSON.)"));
    const QJsonObject request = document.object();
    // Presence is tested before type, so a key sent as null passes here and is refused below as an
    // invalid type.
    for (const QString &name : {QStringLiteral("model"), QStringLiteral("input")}) {
        if (!request.contains(name))
            return openAIError(400, QStringLiteral("Missing required parameter: '%1'.").arg(name),
                               QStringLiteral("missing_required_parameter"), name);
    }
    const QJsonValue model = request.value(QStringLiteral("model"));
    if (!model.isString())
        return openAIError(400, QStringLiteral("Invalid type for 'model': expected a string, but got "
                                               "%1 instead.")
                                    .arg(jsonTypeName(model)),
                           QStringLiteral("invalid_type"), QStringLiteral("model"));
    const QJsonValue input = request.value(QStringLiteral("input"));
    if (!input.isString() && !input.isArray())
        return openAIError(400, QStringLiteral("Invalid type for 'input': expected a string or an "
                                               "array of input items, but got %1 instead.")
                                    .arg(jsonTypeName(input)),
                           QStringLiteral("invalid_type"), QStringLiteral("input"));
    return std::nullopt;
}

HttpResponse responseNotFound(const QString &id)
{
    return openAIError(404, QStringLiteral("Response with id '%1' not found.").arg(id));
}

} // namespace

HttpResponse openAIError(int status, const QString &message, const QJsonValue &code,
                         const QJsonValue &param, const QString &type)
{
    // A JSON null keeps its key in a QJsonObject, so "param" and "code" are sent even when the
    // caller leaves them at their defaults.
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error"), QJsonObject{
                                                                                {QStringLiteral("message"), message},
                                                                                {QStringLiteral("type"), type},
                                                                                {QStringLiteral("param"), param},
                                                                                {QStringLiteral("code"), code},
                                                                            }}});
}

OpenAIRoutes::OpenAIRoutes(QStringList acceptedKeys, Script &script)
    : m_acceptedKeys(std::move(acceptedKeys)), m_script(script)
{
}

// The handlers capture this object, so it has to outlive the server's use of them.
void OpenAIRoutes::addTo(HttpServer &server)
{
    server.addRoute("POST", "/v1/responses", QStringLiteral("create"),
                    keyed([this](const HttpRequest &request, const QStringList &) {
                        return create(request);
                    }));
    // The pattern has a single "*", so arguments[0] is the response id, already percent-decoded.
    server.addRoute("GET", "/v1/responses/*", QStringLiteral("poll"),
                    keyed([this](const HttpRequest &, const QStringList &arguments) {
                        return poll(arguments[0]);
                    }));
    server.addRoute("POST", "/v1/responses/*/cancel", QStringLiteral("cancel"),
                    keyed([this](const HttpRequest &, const QStringList &arguments) {
                        return cancel(arguments[0]);
                    }));
    server.addRoute("GET", "/v1/models", QStringLiteral("models"),
                    keyed([this](const HttpRequest &, const QStringList &) { return models(); }));
}

HttpServer::Handler OpenAIRoutes::keyed(HttpServer::Handler route) const
{
    return [this, route = std::move(route)](const HttpRequest &request, const QStringList &arguments) {
        // The list is consulted on each request, not when the route is added. Without a bearer
        // header the key is empty and is looked up like any other.
        const QString key = request.bearerToken();
        if (!m_acceptedKeys.contains(key))
            return openAIError(401, QStringLiteral("Incorrect API key provided: %1. You can find your "
                                                   "API key at https://platform.openai.com/account/api-keys.")
                                        .arg(maskedKey(key)),
                               QStringLiteral("invalid_api_key"));
        return route(request, arguments);
    };
}

HttpResponse OpenAIRoutes::create(const HttpRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // The body is checked first because takeEnding() removes the ending it returns, so a refused
    // request leaves that queue as it was.
    if (std::optional<HttpResponse> refusal = checkCreateBody(document))
        return *refusal;
    const QJsonObject body = document.object();
    SimulatedResponse response(body, m_script.pollsUntilDone(), m_script.takeEnding());
    // A missing or non-boolean "background" reads as false, so the response is finished before it
    // is answered; a literal true skips this step.
    if (!body.value(QStringLiteral("background")).toBool())
        response.finish();
    const QJsonObject answer = response.document();
    // The answer is taken before this move, after which the local object's content can no longer
    // be relied on. An id already in the map has its response replaced.
    m_responses.insert_or_assign(response.id(), std::move(response));
    return HttpResponse::json(200, answer);
}

HttpResponse OpenAIRoutes::poll(const QString &id)
{
    // forgetResponses() empties this map, so an id handed out before that call is answered with
    // 404 afterwards.
    const auto found = m_responses.find(id);
    if (found == m_responses.end())
        return responseNotFound(id);
    return HttpResponse::json(200, found->second.poll());
}

HttpResponse OpenAIRoutes::cancel(const QString &id)
{
    const auto found = m_responses.find(id);
    if (found == m_responses.end())
        return responseNotFound(id);
    // The result tells whether the response could still be cancelled. The document is read after
    // this call, so the answer reflects the state it left.
    if (!found->second.cancel())
        return openAIError(400, QStringLiteral("Cannot cancel a completed response."));
    return HttpResponse::json(200, found->second.document());
}

HttpResponse OpenAIRoutes::models() const
{
    struct Model
    {
        const char *id;
        qint64 created;
        const char *ownedBy;
    };
    // Listed the way the service lists them, in no useful order; 0 stands for a model the
    // service lists without a creation time.
    static const Model listed[] = {
        {"gpt-4o-mini-tts", 1742403959, "system"},
        {"gpt-5.2", 1765238400, "system"},
        {"dall-e-3", 1698785189, "system"},
        {"gpt-image-1", 1745517030, "system"},
        {"chatgpt-4o-latest", 0, "system"},
        {"o3", 1744225308, "system"},
        {"gpt-5.2-pro", 1765324800, "system"},
        {"text-embedding-3-large", 1705953180, "system"},
        {"gpt-image-1.5", 1763164800, "system"},
        {"gpt-4.1", 1744316542, "system"},
        {"whisper-1", 1677532384, "openai-internal"},
        {"gpt-5-mini", 1754425777, "system"},
        {"gpt-realtime", 1756271701, "system"},
        {"gpt-image-1-mini", 1759536000, "system"},
        {"gpt-4o", 1715367049, "system"},
    };
    QJsonArray data;
    for (const Model &model : listed) {
        QJsonObject entry{{QStringLiteral("id"), QString::fromLatin1(model.id)},
                          {QStringLiteral("object"), QStringLiteral("model")},
                          {QStringLiteral("owned_by"), QString::fromLatin1(model.ownedBy)}};
        // An entry with 0, such as chatgpt-4o-latest, gets no "created" key at all, so a client
        // has to cope with its absence.
        if (model.created != 0)
            entry.insert(QStringLiteral("created"), model.created);
        data.append(entry);
    }
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}});
}

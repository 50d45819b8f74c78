/*
 * Registers the model list and transcription endpoints with the HTTP server and puts a key check
 * in front of both. A request first reaches the wrapper built by keyed(); only if its bearer token
 * is in the accepted list does the wrapped handler run, otherwise the wrapper itself answers 401.
 * The handlers keep a pointer to this object, so it must outlive the server's use of its routes.
 */
#include "GroqRoutes.h"

#include <QJsonArray>

GroqRoutes::GroqRoutes(QStringList acceptedKeys, GroqTranscription transcription)
    : m_acceptedKeys(std::move(acceptedKeys)), m_transcription(std::move(transcription))
{
}

void GroqRoutes::addTo(HttpServer &server)
{
    // The name is what routeNames() lists and what the detour source is asked about, so changing
    // it breaks scripts that refer to it.
    server.addRoute("GET", "/openai/v1/models", QStringLiteral("groq-models"),
                    keyed([this](const HttpRequest &, const QStringList &) { return models(); }));
    server.addRoute("POST", "/openai/v1/audio/transcriptions", QStringLiteral("groq-transcriptions"),
                    keyed([this](const HttpRequest &request, const QStringList &) { return m_transcription.answer(request); }));
}

// Takes the handler by value and moves it into the returned lambda, which thus still owns it after
// addTo() has returned.
HttpServer::Handler GroqRoutes::keyed(HttpServer::Handler route) const
{
    return [this, route = std::move(route)](const HttpRequest &request, const QStringList &arguments) {
        // An exact, case-sensitive comparison; a missing or non-Bearer header arrives here as an
        // empty string and is looked up like any other key.
        if (!m_acceptedKeys.contains(request.bearerToken()))
            return HttpResponse::json(401, QJsonObject{{QStringLiteral("error"), QJsonObject{
                                                                                     {QStringLiteral("message"), QStringLiteral("Invalid API Key")},
                                                                                     {QStringLiteral("type"), QStringLiteral("invalid_request_error")},
                                                                                     {QStringLiteral("code"), QStringLiteral("invalid_api_key")},
                                                                                 }}});
        return route(request, arguments);
    };
}

HttpResponse GroqRoutes::models() const
{
    struct Model
    {
        const char *id;
        qint64 created;
        const char *ownedBy;
        int contextWindow;
        int maxCompletionTokens;
    };
    static const Model listed[] = {
        {"whisper-large-v3", 1693721698, "OpenAI", 448, 448},
        {"llama-3.3-70b-versatile", 1733447754, "Meta", 131072, 32768},
        {"whisper-large-v3-turbo", 1728413088, "OpenAI", 448, 448},
        {"llama-3.1-8b-instant", 1693721698, "Meta", 131072, 131072},
    };
    QJsonArray data;
    for (const Model &model : listed) {
        data.append(QJsonObject{
            {QStringLiteral("id"), QString::fromLatin1(model.id)},
            {QStringLiteral("object"), QStringLiteral("model")},
            {QStringLiteral("created"), model.created},
            {QStringLiteral("owned_by"), QString::fromLatin1(model.ownedBy)},
            {QStringLiteral("active"), true},
            {QStringLiteral("context_window"), model.contextWindow},
            {QStringLiteral("public_apps"), QJsonValue::Null},
            {QStringLiteral("max_completion_tokens"), model.maxCompletionTokens},
        });
    }
    return HttpResponse::json(200, QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}});
}

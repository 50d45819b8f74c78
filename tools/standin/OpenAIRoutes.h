#pragma once

#include "HttpServer.h"
#include "SimulatedResponse.h"

#include <QJsonValue>
#include <QStringList>

#include <map>

class Script;

// The OpenAI error document: {"error": {"message", "type", "param", "code"}}.
HttpResponse openAIError(int status, const QString &message, const QJsonValue &code = QJsonValue::Null,
                         const QJsonValue &param = QJsonValue::Null,
                         const QString &type = QStringLiteral("invalid_request_error"));

// The routes of the OpenAI API under "/v1": background responses (create, poll, cancel) and
// the model list. Every route first checks the bearer key against the accepted ones.
class OpenAIRoutes
{
public:
    OpenAIRoutes(QStringList acceptedKeys, Script &script);

    void addTo(HttpServer &server);
    void forgetResponses() { m_responses.clear(); }

private:
    // The route, run only for an accepted bearer key.
    HttpServer::Handler keyed(HttpServer::Handler route) const;
    HttpResponse create(const HttpRequest &request);
    HttpResponse poll(const QString &id);
    HttpResponse cancel(const QString &id);
    HttpResponse models() const;

    QStringList m_acceptedKeys;
    Script &m_script;
    std::map<QString, SimulatedResponse> m_responses;
};

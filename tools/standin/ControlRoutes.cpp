/*
 * Lets a test steer the running server over HTTP: one route parses and queues a script, one clears
 * scripts, remembered responses and log together, and one returns the recorded requests. The
 * handlers hold references to the server and the three state objects, so these must live as long
 * as the server can still answer requests.
 */
#include "ControlRoutes.h"

#include "HttpServer.h"
#include "OpenAIRoutes.h"
#include "RequestLog.h"
#include "Script.h"

#include <QJsonDocument>

namespace {

const QJsonObject ok{{QStringLiteral("ok"), true}};

HttpResponse refused(const QString &message)
{
    return HttpResponse::json(400, QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), message}}}});
}

} // namespace

void addControlRoutes(HttpServer &server, Script &script, OpenAIRoutes &openAI, RequestLog &log)
{
    server.addControlRoute("POST", "/__standin/script",
                           [&server, &script](const HttpRequest &request, const QStringList &) {
                               QJsonParseError parseError;
                               const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
                               // False for a failed parse as well as for an array. A body such as
                               // [1] parses with NoError yet is no object, so it needs its own
                               // wording; for broken JSON the parser's text is used.
                               if (!document.isObject())
                                   return refused(QStringLiteral("The script is not a JSON object (%1).")
                                                      .arg(parseError.error == QJsonParseError::NoError
                                                               ? QStringLiteral("it is a JSON array")
                                                               : parseError.errorString()));
                               QString error;
                               // Route names are read at request time, so routes added after this
                               // registration are known to the script too.
                               if (!script.add(document.object(), server.routeNames(), &error))
                                   return refused(QStringLiteral("The script was not queued: %1").arg(error));
                               return HttpResponse::json(200, ok);
                           });
    server.addControlRoute("POST", "/__standin/reset",
                           [&script, &openAI, &log](const HttpRequest &, const QStringList &) {
                               script.clear();
                               openAI.forgetResponses();
                               log.clear();
                               return HttpResponse::json(200, ok);
                           });
    server.addControlRoute("GET", "/__standin/log", [&log](const HttpRequest &, const QStringList &) {
        return HttpResponse::json(200, log.entries());
    });
}

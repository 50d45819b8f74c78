#include "ControlRoutes.h"
#include "GroqRoutes.h"
#include "HttpServer.h"
#include "OpenAIRoutes.h"
#include "RequestLog.h"
#include "Script.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

namespace {

// Returns the exit code so that main can report a problem and leave in a single return statement.
int failStart(const QString &message)
{
    QTextStream(stderr) << "tovanir-standin: " << message << Qt::endl;
    return 2;
}

// Keys given on the command line replace the standard one instead of joining it. Empty values are
// dropped, so a lone empty key counts as none given and the standard key applies. The result is
// never empty, which printHint() relies on when it takes the first key.
QStringList acceptedKeys(const QStringList &given, const QString &standard)
{
    QStringList keys = given;
    keys.removeAll(QString());
    return keys.isEmpty() ? QStringList{standard} : keys;
}

void printHint(const QString &baseUrl, const QStringList &openAIKeys)
{
    // A key chosen on the command line may be a real one; only the built-in one is shown.
    const QString key = openAIKeys.first() == QLatin1String("sk-standin") ? openAIKeys.first()
                                                                          : QStringLiteral("$KEY");
    // Written to standard error so that standard output carries nothing but the base URL line.
    QTextStream(stderr)
        << "tovanir-standin is listening. Try:\n"
        << "  curl -H 'Authorization: Bearer " << key << "' " << baseUrl << "/v1/models\n"
        << "  curl -H 'Authorization: Bearer " << key << "' -H 'Content-Type: application/json' \\\n"
        << "       -d '{\"model\":\"gpt-5.2\",\"background\":true,\"input\":\"Draw a lighthouse\"}' "
        << baseUrl << "/v1/responses\n"
        << "  curl -H 'Authorization: Bearer " << key << "' " << baseUrl << "/v1/responses/RESPONSE_ID\n"
        << "  curl " << baseUrl << "/__standin/log\n"
        << Qt::flush;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object has to exist before the parser reads its arguments and before the
    // event loop starts.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tovanir-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A local stand-in for the OpenAI and Groq services, for tests and for trying Tovanir Chat "
        "offline. It prints its base URL as the first line of standard output."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1; 0 takes a free one."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption openAIKeyOption(
        QStringLiteral("openai-key"),
        QStringLiteral("An OpenAI key to accept; repeat for more (default: sk-standin)."),
        QStringLiteral("KEY"));
    const QCommandLineOption groqKeyOption(
        QStringLiteral("groq-key"),
        QStringLiteral("A Groq key to accept; repeat for more (default: gsk_standin)."),
        QStringLiteral("KEY"));
    const QCommandLineOption pollsOption(
        QStringLiteral("polls"),
        QStringLiteral("Polls until a response reaches its end (default: 2); a reset returns to it."),
        QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption scriptOption(QStringLiteral("script"),
                                          QStringLiteral("A script document to queue at start."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption transcriptOption(
        QStringLiteral("transcript"),
        QStringLiteral("What Groq transcribes any audio to, without --sentences."),
        QStringLiteral("TEXT"), QStringLiteral("This is a dictated message."));
    const QCommandLineOption sentencesOption(
        QStringLiteral("sentences"),
        QStringLiteral("Recognise the audio offline against these sentences, one a line."),
        QStringLiteral("FILE"));
    parser.addOptions({portOption, openAIKeyOption, groqKeyOption, pollsOption, scriptOption,
                       transcriptOption, sentencesOption});
    // For --help and for unknown options this call ends the process itself, so the code below sees
    // only arguments that parsed.
    parser.process(app);

    // toUShort() also refuses numbers outside 0 to 65535, so 70000 or -1 fails here. A failed
    // conversion returns 0, which is a valid choice for this option, so only the flag can tell the
    // two apart.
    bool portOk = false;
    const quint16 port = parser.value(portOption).toUShort(&portOk);
    if (!portOk)
        return failStart(QStringLiteral("--port needs a port number."));
    bool pollsOk = false;
    const int polls = parser.value(pollsOption).toInt(&pollsOk);
    // Zero is allowed and makes the first poll finish a response, just as 1 does.
    if (!pollsOk || polls < 0)
        return failStart(QStringLiteral("--polls needs a whole number from 0 up."));
    const QStringList openAIKeys =
        acceptedKeys(parser.values(openAIKeyOption), QStringLiteral("sk-standin"));
    const QStringList groqKeys = acceptedKeys(parser.values(groqKeyOption), QStringLiteral("gsk_standin"));

    // These objects live until main returns, which is after the event loop ends. The lambdas below
    // capture script and log by reference and depend on that.
    HttpServer server;
    Script script(polls);
    RequestLog log;
    OpenAIRoutes openAI(openAIKeys, script);
    // Stays empty unless --sentences is given; the list is read only in that case, and an unusable
    // one stops the start.
    QStringList sentences;
    if (QString error; parser.isSet(sentencesOption)
        && !GroqTranscription::readSentences(parser.value(sentencesOption), &sentences, &error))
        return failStart(QStringLiteral("the sentence list %1 is not usable: %2").arg(parser.value(sentencesOption), error));
    GroqRoutes groq(groqKeys, GroqTranscription(parser.value(transcriptOption), sentences));
    openAI.addTo(server);
    groq.addTo(server);
    addControlRoutes(server, script, openAI, log);
    // Answers in OpenAI's error form, for example "Invalid URL (GET /v1/nothing)". Both values go
    // into a single arg() call, so a percent sequence in the path is not mistaken for a
    // placeholder.
    server.setFallback([](const HttpRequest &request, const QStringList &) {
        return openAIError(404, QStringLiteral("Invalid URL (%1 %2)").arg(QString::fromLatin1(request.method), QString::fromLatin1(request.path())));
    });
    // Captured by reference, so the server also meets faults queued after this point. Each call
    // uses up one request's worth of a queued fault, so it should be made once per request.
    server.setDetourSource([&script](const QString &routeName) { return script.takeFault(routeName); });
    QObject::connect(&server, &HttpServer::serviceRequestReceived,
                     [&log](const HttpRequest &request) { log.record(request); });

    // This comes after the routes are added because script.add() checks the names in the faults
    // against server.routeNames().
    if (parser.isSet(scriptOption)) {
        QFile file(parser.value(scriptOption));
        if (!file.open(QIODevice::ReadOnly))
            return failStart(QStringLiteral("cannot read the script %1: %2")
                                 .arg(file.fileName(), file.errorString()));
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        // A failed parse also leaves a document that is not an object, so the parser's more exact
        // reason replaces this text below. It remains only for valid JSON of another kind, such as
        // an array.
        QString error = document.isObject() ? QString() : QStringLiteral("it is not a JSON object");
        if (parseError.error != QJsonParseError::NoError)
            error = parseError.errorString();
        // add() runs only if no error was found so far, and puts its own reason into the same
        // string.
        if (!error.isEmpty() || !script.add(document.object(), server.routeNames(), &error))
            return failStart(QStringLiteral("the script %1 is not usable: %2").arg(file.fileName(), error));
    }

    // Listening comes last, so the first request already finds every route and the scripted faults
    // in place.
    if (!server.listen(port))
        return failStart(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server.errorString()));

    // Whoever started us waits for this line to learn the port.
    std::fputs(qPrintable(server.baseUrl() + QLatin1Char('\n')), stdout);
    // Standard output is usually buffered in full when it is a pipe. Without the flush the line
    // could stay in the buffer while the event loop runs, and the waiting process would never see
    // it.
    std::fflush(stdout);
    printHint(server.baseUrl(), openAIKeys);
    return app.exec();
}

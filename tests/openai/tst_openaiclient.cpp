#include "StandIn.h"
#include "TestEnvironment.h"
#include "openai/APIError.h"
#include "openai/OpenAIClient.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {
// Runs a client call to its end and gives back the APIError it threw.
template <typename Call>
std::optional<APIError> apiErrorOf(Call call)
{
    // The parameter is a callable, not a started task, so that an APIError is caught whether it
    // comes from making the call or from waiting for it. Exceptions of other types pass through
    // and fail the test.
    try {
        runBlocking(call());
    } catch (const APIError &error) {
        // The error is copied out, because the exception object ends with this handler.
        return error;
    }
    // An empty result means the call succeeded, which is why callers check it with QVERIFY before
    // they read the error.
    return std::nullopt;
}

// Builds one entry for the "faults" list of StandIn::script: requests on the route get this
// status, body and content type in place of the usual answer.
QJsonObject fault(const char *route, int status, const QString &body, const char *contentType = "application/json")
{
    return QJsonObject{{"route"_L1, QLatin1StringView(route)}, {"status"_L1, status}, {"body"_L1, body}, {"contentType"_L1, QLatin1StringView(contentType)}};
}
} // namespace

class OpenAIClientTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;
    OpenAIClient client{u"sk-standin"_s};

private slots:
    void init()
    {
        m_standIn = std::make_unique<StandIn>();
        m_standIn->exportBaseUrls();
    }

    void baseURLDefaultsToTheService()
    {
        qunsetenv("OPENAI_BASE_URL");
        QCOMPARE(OpenAIClient::baseURL(), u"https://api.openai.com/v1"_s);
        // Exporting again within the same test shows that the address is read on each call and not
        // remembered from the first one.
        m_standIn->exportBaseUrls();
        QCOMPARE(OpenAIClient::baseURL(), m_standIn->openAIBaseUrl());
    }

    void createPollAndCancelSendTheDocumentedRequests()
    {
        // The text is compared byte for byte with the logged request below, so the client has to
        // send it exactly as given, key order included.
        const QByteArray body = R"({"stream":false,"background":true,"model":"gpt-5.2","tools":[],"input":[{"role":"user","content":[{"type":"input_text","text":"hi"}]}]})";
        const FetchedResponse created = runBlocking(client.createResponse(body));
        QCOMPARE(created.response.status, u"queued"_s);
        // The raw bytes handed back with the response must decode to that same response, since
        // callers may keep them as a record of it.
        QCOMPARE(OpenAIResponse::decode(created.raw)->id, created.response.id);

        const FetchedResponse polled = runBlocking(client.fetchResponse(created.response.id));
        QCOMPARE(polled.response.id, created.response.id);
        const OpenAIResponse cancelled = runBlocking(client.cancelResponse(created.response.id));
        QCOMPARE(cancelled.status, u"cancelled"_s);

        const QJsonArray log = m_standIn->log();
        // Exactly three entries, in the order sent: create, poll, cancel. An extra or repeated
        // request would fail here before the entries are read by index.
        QCOMPARE(log.size(), 3);
        const QJsonObject create = log[0].toObject();
        QCOMPARE(create.value("method"_L1).toString(), u"POST"_s);
        QCOMPARE(create.value("path"_L1).toString(), u"/v1/responses"_s);
        QCOMPARE(create.value("body"_L1).toString().toUtf8(), body);
        const QJsonObject headers = create.value("headers"_L1).toObject();
        QStringList names;
        // HTTP header names ignore case, so they are compared that way. The names are also
        // collected, because the comparisons inside the loop would pass unnoticed if a header were
        // missing altogether.
        for (auto it = headers.begin(); it != headers.end(); ++it) {
            names << it.key().toLower();
            if (it.key().compare("authorization"_L1, Qt::CaseInsensitive) == 0)
                QCOMPARE(it.value().toString(), u"Bearer sk-standin"_s);
            if (it.key().compare("content-type"_L1, Qt::CaseInsensitive) == 0)
                QCOMPARE(it.value().toString(), u"application/json"_s);
        }
        QVERIFY(names.contains(u"authorization"_s) && names.contains(u"content-type"_s));
        QCOMPARE(log[1].toObject().value("path"_L1).toString(), u"/v1/responses/"_s + created.response.id);
        QCOMPARE(log[1].toObject().value("method"_L1).toString(), u"GET"_s);
        QCOMPARE(log[2].toObject().value("path"_L1).toString(), u"/v1/responses/"_s + created.response.id + u"/cancel"_s);
    }

    void idWithSlashStaysOneSegment()
    {
        // Slash, space, question mark and hash would each end or split the path segment, so they
        // are percent-encoded. Colon and at sign are legal inside a segment and stay as they are.
        QCOMPARE(OpenAIClient::encodedId(u"resp_a/b c?d#e"_s), QByteArray("resp_a%2Fb%20c%3Fd%23e"));
        QCOMPARE(OpenAIClient::encodedId(u"resp_x:y@z"_s), QByteArray("resp_x:y@z"));
        const auto error = apiErrorOf([&] { return client.fetchResponse(u"../models"_s); });
        QVERIFY(error);
        QCOMPARE(error->status, 404);
        // Left unescaped, the id would have led to /v1/models. The logged path shows that the
        // slash reached the server still encoded, so the 404 is about an unknown response.
        QCOMPARE(m_standIn->log()[0].toObject().value("path"_L1).toString(), u"/v1/responses/..%2Fmodels"_s);
    }

    // Qt turns an escaped dot back into a dot and drops dot segments from a path, so "/.." would
    // send the poll to "/v1" and the cancel to "/v1/cancel".
    void dotSegmentIdsReachNoOtherPath_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("current folder") << u"."_s;
        QTest::newRow("parent folder") << u".."_s;
    }

    void dotSegmentIdsReachNoOtherPath()
    {
        QFETCH(QString, id);
        const auto fetched = apiErrorOf([&] { return client.fetchResponse(id); });
        const auto cancelled = apiErrorOf([&] { return client.cancelResponse(id); });
        // Poll and cancel must refuse the id in the same way, so both errors are gathered first
        // and held to the same checks.
        for (const std::optional<APIError> &error : {fetched, cancelled}) {
            QVERIFY(error);
            QCOMPARE(error->status, 404);
            QCOMPARE(error->message, u"Response with id '%1' not found."_s.arg(id));
        }
        // An empty log shows that the client produced the 404 itself and sent nothing.
        QCOMPARE(m_standIn->log(), QJsonArray());
    }

    // The expected message is the one in the JSON error when it is a string, otherwise the status
    // with its reason phrase, as in "503 Service Unavailable". The code is read on its own, so the
    // row with message 5 still yields insufficient_quota. An empty code column stands for no code.
    void errorAnswers_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::newRow("401 with message and code")
            << fault("models", 401, uR"({"error":{"message":"Bad key","type":"invalid_request_error","param":null,"code":"invalid_api_key"}})"_s)
            << 401 << u"Bad key"_s << u"invalid_api_key"_s;
        QTest::newRow("500 with HTML") << fault("models", 500, u"<html><body>oops</body></html>"_s, "text/html")
                                       << 500 << u"500 Internal Server Error"_s << QString();
        QTest::newRow("503 with HTML") << fault("models", 503, u"<html>busy</html>"_s, "text/html")
                                       << 503 << u"503 Service Unavailable"_s << QString();
        QTest::newRow("429 with a non-string message")
            << fault("models", 429, uR"({"error":{"message":5,"code":"insufficient_quota"}})"_s)
            << 429 << u"429 Too Many Requests"_s << u"insufficient_quota"_s;
        QTest::newRow("error code null") << fault("models", 400, uR"({"error":{"message":"Nope","code":null}})"_s)
                                         << 400 << u"Nope"_s << QString();
        QTest::newRow("empty body") << fault("models", 404, QString()) << 404 << u"404 Not Found"_s << QString();
        // The HTTP status was a success, so it cannot describe the failure; the error carries 0
        // instead of 200.
        QTest::newRow("200 that is not a model list") << fault("models", 200, uR"({"hello":"world"})"_s)
                                                      << 0 << u"Invalid response"_s << QString();
    }

    void errorAnswers()
    {
        // This local variable hides the helper function of the same name for the rest of the test.
        QFETCH(QJsonObject, fault);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, code);
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault}}});
        const auto error = apiErrorOf([&] { return client.listModels(); });
        QVERIFY(error);
        QCOMPARE(error->service, APIError::Service::OpenAI);
        QCOMPARE(error->status, status);
        QCOMPARE(error->message, message);
        // A missing code becomes an empty string here, to match the empty column of the data rows.
        QCOMPARE(error->code.value_or(QString()), code);
    }

    void successThatIsNotAResponseIsInvalid()
    {
        // The body is valid JSON with status 200 but has neither id nor status, which a response
        // needs in order to decode.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault("create", 200, uR"({"object":"list","data":[]})"_s)}}});
        const auto error = apiErrorOf([&] { return client.createResponse("{}"); });
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message, u"Invalid response"_s);
    }

    void wrongKeyIsRejectedByTheService()
    {
        const auto error = apiErrorOf([] { return OpenAIClient(u"sk-wrong"_s).listModels(); });
        QVERIFY(error);
        QCOMPARE(error->status, 401);
        QCOMPARE(error->code, std::optional(u"invalid_api_key"_s));
        // The message can end up on screen or in stored data, so it must not repeat the key.
        QVERIFY(!error->message.contains(u"sk-wrong"_s));
    }

    void networkFailures_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        // Qt sends a request again, once, when a reused connection closes without an answer.
        QTest::newRow("connection dropped") << QJsonObject{{"route"_L1, "models"_L1}, {"drop"_L1, true}, {"count"_L1, 2}};
        // The delay of 5000 ms is far beyond the shortened limit of 400 ms, so the client gives up
        // first.
        QTest::newRow("answer later than the time-out") << QJsonObject{{"route"_L1, "models"_L1}, {"delayMs"_L1, 5000}};
    }

    void networkFailures()
    {
        QFETCH(QJsonObject, fault);
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault}}});
        OpenAIClient::setTimeoutScaleForTesting(0.02); // the 20-second limit becomes 0.4 s
        const auto error = apiErrorOf([&] { return client.listModels(); });
        // The scale is static and outlives this test. It is put back before the first check,
        // because a failing check returns at once and would leave later tests with the short
        // limit.
        OpenAIClient::setTimeoutScaleForTesting(1.0);
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message, u"Network error"_s);
        QVERIFY(!error->code);
    }

    // Qt's HTTP layer sends a request again by itself when the connection closes before an
    // answer; a create the service already received would then start a second response.
    void aDroppedConnectionSendsEachPostOnce_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("create") << QByteArray("create") << QByteArray("responses");
        QTest::newRow("cancel") << QByteArray("cancel") << QByteArray("responses/resp_x/cancel");
    }

    void aDroppedConnectionSendsEachPostOnce()
    {
        QFETCH(QByteArray, route);
        QFETCH(QByteArray, path);
        // A reused connection, as in a running app, is the one Qt is quickest to retry on.
        runBlocking(client.listModels());
        m_standIn->reset();
        // The fault carries no count and is meant for a single request, so a hidden second attempt
        // would be answered normally and the error expected below would not appear.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{QJsonObject{{"route"_L1, QLatin1StringView(route)}, {"drop"_L1, true}}}}});
        const auto error = route == "create"
            ? apiErrorOf([&] { return client.createResponse(R"({"model":"gpt-5.2","input":"hi"})"); })
            : apiErrorOf([&] { return client.cancelResponse(u"resp_x"_s); });
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message, u"Network error"_s);
        QCOMPARE(m_standIn->requests(u"POST"_s, u"/v1/"_s + QString::fromLatin1(path)).size(), 1);
        // The fault was used up by the one attempt: the next create is answered.
        QVERIFY(!runBlocking(client.createResponse(R"({"model":"gpt-5.2","input":"hi"})")).response.id.isEmpty());
    }

    void unreachableServiceIsANetworkError()
    {
        // Nothing is expected to listen on port 1 of the local machine, so the connection is
        // refused. The next init exports a working address again.
        qputenv("OPENAI_BASE_URL", "http://127.0.0.1:1/v1");
        const auto error = apiErrorOf([&] { return client.listModels(); });
        QVERIFY(error);
        QCOMPARE(error->status, 0);
        QCOMPARE(error->message, u"Network error"_s);
    }

    void modelsComeNewestFirst()
    {
        const QStringList models = runBlocking(client.listModels());
        QVERIFY(models.contains(u"gpt-5.2"_s));
        // indexOf gives -1 for a missing entry, so this also fails when whisper-1 is not in the
        // list.
        QVERIFY(models.indexOf(u"gpt-5.2"_s) < models.indexOf(u"whisper-1"_s));
    }
};

TOVANIR_TEST_MAIN(OpenAIClientTest)
#include "tst_openaiclient.moc"

// The local stand-in service, driven over loopback HTTP the way the app's clients and tests
// drive it.

#include "StandIn.h"
#include "TestEnvironment.h"
#include "core/Task.h"

#include <QCoroNetworkReply>
#include <QCoroTask>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// What is kept of one HTTP exchange once its QNetworkReply is gone. send() fills the fields by
// position, so their order must match the list there.
struct Answer
{
    // Qt also sets an error for HTTP statuses such as 404, so tests of the service's answers look
    // at the status instead.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // Stays 0 when the connection ended without an HTTP answer.
    int status = 0;
    QByteArray contentType;
    QByteArray body;

    // A body that is not JSON, or is an array, gives an empty object, so lookups on it find
    // nothing and the comparison in the test fails with a readable message.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString errorMessage() const
    {
        // Expects {"error":{"message":"…"}} and gives an empty string if one of the levels is
        // missing.
        return json().value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
    }
};

const QString openAIKey = QStringLiteral("sk-standin");

// The model named here differs from the one in the create body, so the test can tell that the
// tools were echoed and not rebuilt from the request's model.
QJsonObject imageTool()
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("image_generation")},
                       {QStringLiteral("model"), QStringLiteral("gpt-image-1.5")}};
}

// A create body the way the app builds one: a system prompt, an earlier turn, and the last
// user turn with one photo.
QByteArray createBody(const QString &lastText, bool background = true)
{
    // The earlier user turn has no photo and says "Draw", while the last one has a single photo
    // and the caller's text. A reply or picture based on the wrong turn therefore shows:
    // "Summarise my notes" must yield no picture despite that earlier word.
    const QJsonArray input{
        QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                    {QStringLiteral("content"), QStringLiteral("You are a helpful assistant.")}},
        QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                    {QStringLiteral("content"),
                     QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                            {QStringLiteral("text"), QStringLiteral("Draw nothing yet")}}}}},
        QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                    {QStringLiteral("content"), QStringLiteral("Fine.")}},
        QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                    {QStringLiteral("content"),
                     QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("input_image")},
                                            {QStringLiteral("image_url"), QStringLiteral("data:image/png;base64,AAAA")}},
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("input_text")},
                                            {QStringLiteral("text"), lastText}}}}},
    };
    // The background flag picks the path: true gives a queued response that is finished by
    // polling, false a completed one in the answer to the create itself.
    return QJsonDocument(QJsonObject{{QStringLiteral("stream"), false},
                                     {QStringLiteral("background"), background},
                                     {QStringLiteral("model"), QStringLiteral("gpt-5.2")},
                                     {QStringLiteral("tools"), QJsonArray{imageTool()}},
                                     {QStringLiteral("input"), input}})
        .toJson(QJsonDocument::Compact);
}

// Finds the first output item of a type. Callers take an empty object as "no such item".
QJsonObject outputItem(const QJsonObject &response, const QString &type)
{
    for (const QJsonValue &item : response.value(QStringLiteral("output")).toArray())
        if (item.toObject().value(QStringLiteral("type")).toString() == type)
            return item.toObject();
    return {};
}

// Reads the text of the first content part of the message item. Without a message the chain ends
// in an empty string, because first() on an empty QJsonArray gives an undefined value.
QString replyText(const QJsonObject &response)
{
    return outputItem(response, QStringLiteral("message"))
        .value(QStringLiteral("content"))
        .toArray()
        .first()
        .toObject()
        .value(QStringLiteral("text"))
        .toString();
}

// Adds the route to a copy of the settings, replacing one already there. Unless the settings hold
// a "count", the fault serves one request.
QJsonObject fault(const QString &route, const QJsonObject &settings)
{
    QJsonObject object = settings;
    object.insert(QStringLiteral("route"), route);
    return object;
}

// Wraps the list in the object that script() sends, for scripts that hold nothing but faults.
QJsonObject faults(const QJsonArray &list) { return {{QStringLiteral("faults"), list}}; }

// Reads whole answers (head and Content-Length body) from a raw connection.
QList<QByteArray> readAnswers(QTcpSocket &socket, int count)
{
    // TCP keeps no message borders: one read may bring half an answer or two at once. Bytes are
    // therefore collected here and cut into answers by their declared length.
    QByteArray received;
    QList<QByteArray> answers;
    while (answers.size() < count) {
        // Is -1 until the blank line after the head has arrived; the loop then goes on reading.
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            static const QRegularExpression lengthHeader(QStringLiteral("Content-Length: (\\d+)"));
            // A head without this header captures an empty string, which converts to 0, so the
            // answer is taken to end with its head.
            const qsizetype length =
                lengthHeader.match(QString::fromLatin1(received.left(headEnd))).captured(1).toLongLong();
            // The 4 is the length of the blank line's "\r\n\r\n". With a head of 120 bytes and a
            // body of 300, the answer is whole at 424 bytes.
            if (received.size() >= headEnd + 4 + length) {
                answers.append(received.left(headEnd + 4 + length));
                // What follows stays in the buffer as the start of the next answer. Bytes beyond
                // the last wanted answer are lost on return, so a caller should ask for all
                // expected answers in one call.
                received.remove(0, headEnd + 4 + length);
                // Looks at the buffer again before waiting: the next answer may already be
                // complete, and then no more data would come to end the wait.
                continue;
            }
        }
        // Fails after ten seconds or when the connection closes. The answers completed so far are
        // still returned, so callers check their number first.
        if (!socket.waitForReadyRead(10000))
            break;
        received += socket.readAll();
    }
    return answers;
}

} // namespace

class TestStandIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void completesAResponseAfterItsPolls_data();
    void completesAResponseAfterItsPolls();
    void answersAtOnceWithoutBackground();
    void cancels_data();
    void cancels();
    void decodesIdsInPaths_data();
    void decodesIdsInPaths();
    void refusesWrongKeysWithoutRepeatingThem_data();
    void refusesWrongKeysWithoutRepeatingThem();
    void acceptsTheKeysGivenOnTheCommandLine();
    void refusesBadCreateBodies_data();
    void refusesBadCreateBodies();
    void listsModels();
    void answersUnknownRoutesWithAnError();

    void usesAFaultOnceThenAnswersNormally();
    void usesFaultsOfARouteInOrder();
    void faultedRequestsDoNotAct();
    void dropClosesWithoutAnswer_data();
    void dropClosesWithoutAnswer();
    void dropReachesAQtClientAsANetworkError();
    void delayDoesNotHoldUpOtherRequests();
    void delayThenAnswersWithTheScriptedStatus();
    void mergesEndingsOverTheFinalResponse_data();
    void mergesEndingsOverTheFinalResponse();
    void givesEndingsToResponsesInCreationOrder();
    void refusesMalformedScriptsWithoutQueueingAnything_data();
    void refusesMalformedScriptsWithoutQueueingAnything();
    void resetForgetsResponsesAndFaults();

    // These look below the level of single answers, at the request log and at the bytes on a
    // connection.
    void logsRequestsAsReceived();
    void servesPipelinedRequestsAndHonoursConnectionClose();
    void welcomesBodiesThatExpectContinue();

private:
    // Takes its arguments by value because a coroutine goes on after its caller's expression has
    // ended; references to temporaries would dangle after the first wait.
    QCoro::Task<Answer> send(QByteArray method, QString path, QByteArray body = {},
                             QString key = openAIKey);
    // References are enough here, since the call doesn't return before the exchange is over.
    Answer call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                const QString &key = openAIKey);
    // This and polled() return only the JSON. A test that needs the status has to use call().
    QJsonObject created(const QString &lastText = QStringLiteral("Hello"));
    QJsonObject polled(const QString &id);

    // Created in initTestCase(), so it is null until then and can't be used in a member
    // initialiser.
    std::unique_ptr<StandIn> m_standIn;
    QNetworkAccessManager m_network;
};

QCoro::Task<Answer> TestStandIn::send(QByteArray method, QString path, QByteArray body, QString key)
{
    QNetworkRequest request(QUrl(m_standIn->baseUrl() + path));
    // Asks for null, not empty: a default QString() sends no Authorization header at all, which is
    // what the "no key" row needs.
    if (!key.isNull())
        request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    if (!body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Sends whatever method the caller names, with or without a body. The reply belongs to this
    // coroutine and is deleted when it ends.
    std::unique_ptr<QNetworkReply> reply(m_network.sendCustomRequest(request, method, body));
    // Resumes when the reply has finished, whether it succeeded or not; a network error is
    // reported in the Answer and not thrown.
    co_await reply.get();
    // Everything is copied out here, while the reply still exists.
    co_return Answer{reply->error(),
                     reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                     reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                     reply->readAll()};
}

Answer TestStandIn::call(const QByteArray &method, const QString &path, const QByteArray &body,
                         const QString &key)
{
    // Runs the event loop until the answer is in, so a test reads as a plain sequence of requests.
    return runBlocking(send(method, path, body, key));
}

// Creates a background response with the default key and returns it as first answered, normally
// still queued.
QJsonObject TestStandIn::created(const QString &lastText)
{
    const Answer answer = call("POST", QStringLiteral("/v1/responses"), createBody(lastText));
    // Only a warning, because QVERIFY returns without a value and can't be used in a function that
    // returns one. The test then fails for want of an id, and this line shows the cause.
    if (answer.status != 200)
        qWarning() << "create failed:" << answer.status << answer.body;
    return answer.json();
}

// Not a mere look: each call counts as a poll and can move the response towards its end, so the
// number of calls in a test matters.
QJsonObject TestStandIn::polled(const QString &id)
{
    return call("GET", QStringLiteral("/v1/responses/") + id).json();
}

// Started once without options, so it accepts its default keys, sk-standin and gsk_standin.
void TestStandIn::initTestCase() { m_standIn = std::make_unique<StandIn>(); }

void TestStandIn::init() { m_standIn->reset(); }

// The picture column follows the words of the last user turn: "draw" and "IMAGE" each call for
// one, whatever their case. The image tool is in all three requests, so offering it isn't enough.
void TestStandIn::completesAResponseAfterItsPolls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pollsUntilDone");
    QTest::addColumn<bool>("picture");

    QTest::newRow("a drawing, the default two polls") << QStringLiteral("Please draw a lighthouse") << 2 << true;
    QTest::newRow("an image in capitals, four polls") << QStringLiteral("An IMAGE of the sea") << 4 << true;
    QTest::newRow("text only, one poll") << QStringLiteral("Summarise my notes") << 1 << false;
}

void TestStandIn::completesAResponseAfterItsPolls()
{
    QFETCH(QString, text);
    QFETCH(int, pollsUntilDone);
    QFETCH(bool, picture);
    // The first row sends no script and so checks that two polls really are the starting value.
    if (pollsUntilDone != 2)
        m_standIn->script({{QStringLiteral("pollsUntilDone"), pollsUntilDone}});

    const QJsonObject queued = created(text);
    QCOMPARE(queued.value(QStringLiteral("status")).toString(), QStringLiteral("queued"));
    const QString id = queued.value(QStringLiteral("id")).toString();
    // The pattern is anchored at both ends, so the id needs exactly 48 lower-case hex digits after
    // the prefix.
    QVERIFY2(QRegularExpression(QStringLiteral("^resp_[0-9a-f]{48}$")).match(id).hasMatch(), qPrintable(id));
    QCOMPARE(queued.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-5.2"));
    const QJsonObject echoedTool = queued.value(QStringLiteral("tools")).toArray().first().toObject();
    QCOMPARE(echoedTool.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-image-1.5"));
    // A queued response has no output yet, not even a started image call.
    QCOMPARE(queued.value(QStringLiteral("output")).toArray(), QJsonArray());
    QVERIFY(queued.value(QStringLiteral("background")).toBool());

    // Covers the polls before the last. For 4 it runs three times and sees in_progress each time;
    // for 1 it doesn't run, and the first poll already completes the response.
    for (int poll = 1; poll < pollsUntilDone; ++poll) {
        const QJsonObject running = polled(id);
        QCOMPARE(running.value(QStringLiteral("status")).toString(), QStringLiteral("in_progress"));
        const QJsonObject imageCall = outputItem(running, QStringLiteral("image_generation_call"));
        // Compares two truth values, so a missing picture and an unwanted one both fail.
        QCOMPARE(!imageCall.isEmpty(), picture);
        // A running image call is listed with a null result, so its presence doesn't mean that the
        // picture is ready. A result left out altogether would be undefined, and isNull() would be
        // false.
        if (picture)
            QVERIFY(imageCall.value(QStringLiteral("result")).isNull());
    }

    // This is poll number pollsUntilDone, the one that finishes the response.
    const QJsonObject done = polled(id);
    QCOMPARE(done.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    QCOMPARE(done.value(QStringLiteral("id")).toString(), id);
    const QString reply = replyText(done);
    // The reply is Markdown with a heading, a quotation, a table and a code block, so a client
    // that shows it has each of these to render. The text and the photo count in it come from the
    // request.
    QVERIFY2(reply.startsWith(QStringLiteral("## ")), qPrintable(reply));
    QVERIFY2(reply.contains(QStringLiteral("> ") + text), qPrintable(reply));
    QVERIFY2(reply.contains(QStringLiteral("It came with 1 photo.")), qPrintable(reply));
    QVERIFY2(reply.contains(QStringLiteral("| Photos | 1 |")), qPrintable(reply));
    QVERIFY2(reply.contains(QStringLiteral("```text\n") + text + QStringLiteral("\n```")), qPrintable(reply));

    const QJsonObject imageCall = outputItem(done, QStringLiteral("image_generation_call"));
    QCOMPARE(!imageCall.isEmpty(), picture);
    if (picture) {
        // With this option one bad character makes the whole result empty. By default Qt skips
        // such characters, and a damaged picture might still load.
        const QByteArray png = QByteArray::fromBase64(
            imageCall.value(QStringLiteral("result")).toString().toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
        // Names the format, so that data in another image format is not accepted.
        const QImage image = QImage::fromData(png, "PNG");
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(256, 256));
    }

    // One poll more than needed changes nothing.
    QCOMPARE(polled(id).value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
}

void TestStandIn::answersAtOnceWithoutBackground()
{
    // The only difference from created() is the background flag, so finishing at once is due to
    // that.
    const Answer answer = call("POST", QStringLiteral("/v1/responses"),
                               createBody(QStringLiteral("Hi there"), false));
    QCOMPARE(answer.status, 200);
    const QJsonObject response = answer.json();
    QCOMPARE(response.value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    QVERIFY(replyText(response).contains(QStringLiteral("> Hi there")));
    // The response is kept under its id even though it was never queued, so a client may still
    // fetch it.
    QCOMPARE(polled(response.value(QStringLiteral("id")).toString()).value(QStringLiteral("status")).toString(),
             QStringLiteral("completed"));
}

void TestStandIn::cancels_data()
{
    QTest::addColumn<int>("pollsBefore");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("expectedStatus");
    QTest::addColumn<QString>("expectedMessage");

    // Two polls until done: no poll leaves it queued, one in progress, two finished.
    QTest::newRow("queued") << 0 << true << 200 << QString();
    QTest::newRow("in progress") << 1 << true << 200 << QString();
    // The second poll has already finished it, and a finished response is refused with 400 rather
    // than cancelled.
    QTest::newRow("completed") << 2 << true << 400 << QStringLiteral("Cannot cancel a completed response.");
    QTest::newRow("unknown") << 0 << false << 404
                             << QStringLiteral("Response with id 'resp_missing' not found.");
}

// Brings a response to the wanted state by polling, cancels it, and checks either the refusal or
// that the cancelled state lasts.
void TestStandIn::cancels()
{
    QFETCH(int, pollsBefore);
    QFETCH(bool, known);
    QFETCH(int, expectedStatus);
    QFETCH(QString, expectedMessage);

    const QString id = known ? created().value(QStringLiteral("id")).toString()
                             : QStringLiteral("resp_missing");
    for (int poll = 0; poll < pollsBefore; ++poll)
        polled(id);

    const Answer answer = call("POST", QStringLiteral("/v1/responses/%1/cancel").arg(id));
    QCOMPARE(answer.status, expectedStatus);
    // A refusal has no status or id of a response, so the checks below don't apply to it.
    if (expectedStatus != 200) {
        QCOMPARE(answer.errorMessage(), expectedMessage);
        return;
    }
    QCOMPARE(answer.json().value(QStringLiteral("status")).toString(), QStringLiteral("cancelled"));
    // The loop after this polls three times, more than the two that would have completed the
    // response.
    QCOMPARE(answer.json().value(QStringLiteral("id")).toString(), id);
    // Polls after a cancel no longer move the response on.
    for (int poll = 0; poll < 3; ++poll)
        QCOMPARE(polled(id).value(QStringLiteral("status")).toString(), QStringLiteral("cancelled"));
}

// "%2F" is an escaped slash inside the id. The path must be split before it is decoded: decoded
// first, "abc/def/cancel" would have one part too many and match no route.
void TestStandIn::decodesIdsInPaths_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");

    QTest::newRow("poll") << QByteArray("GET") << QStringLiteral("/v1/responses/abc%2Fdef");
    QTest::newRow("cancel") << QByteArray("POST") << QStringLiteral("/v1/responses/abc%2Fdef/cancel");
}

void TestStandIn::decodesIdsInPaths()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);

    const Answer answer = call(method, path);
    QCOMPARE(answer.status, 404);
    // The id doesn't exist, and the message is used to see how it was understood.
    QCOMPARE(answer.errorMessage(), QStringLiteral("Response with id 'abc/def' not found."));
}

void TestStandIn::refusesWrongKeysWithoutRepeatingThem_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonObject>("expectedError");

    // Begins with the full stop that ends the sentence about the key, so it can follow the masked
    // key directly.
    const QString apiKeyPage = QStringLiteral(". You can find your API key at "
                                              "https://platform.openai.com/account/api-keys.");
    // Builds the full expected error around a masked key, so each row gives only the mask.
    auto openAIRefusal = [&apiKeyPage](const QString &masked) {
        return QJsonObject{{QStringLiteral("message"), QStringLiteral("Incorrect API key provided: ") + masked + apiKeyPage},
                           {QStringLiteral("type"), QStringLiteral("invalid_request_error")},
                           {QStringLiteral("param"), QJsonValue::Null},
                           {QStringLiteral("code"), QStringLiteral("invalid_api_key")}};
    };
    // The Groq refusal repeats no part of the key and has no "param" member, unlike the OpenAI
    // one, where that member is present as null.
    const QJsonObject groqRefusal{{QStringLiteral("message"), QStringLiteral("Invalid API Key")},
                                  {QStringLiteral("type"), QStringLiteral("invalid_request_error")},
                                  {QStringLiteral("code"), QStringLiteral("invalid_api_key")}};

    // For a long key the mask keeps eight characters at the front, here "sk-proj-", and four at
    // the end.
    QTest::newRow("create, project key")
        << QByteArray("POST") << QStringLiteral("/v1/responses")
        << QStringLiteral("sk-proj-abcdefghijklmnopqrstuvwxyz0123456789wXyZ")
        << openAIRefusal(QStringLiteral("sk-proj-************************************wXyZ"));
    // This key has 11 characters: three at the front and two at the end stay, and six become
    // stars.
    QTest::newRow("poll, the Groq key") << QByteArray("GET") << QStringLiteral("/v1/responses/resp_x")
                                        << QStringLiteral("gsk_standin")
                                        << openAIRefusal(QStringLiteral("gsk******in"));
    // A null key sends no header, and the message then has nothing between the colon and the full
    // stop.
    QTest::newRow("cancel, no key") << QByteArray("POST") << QStringLiteral("/v1/responses/resp_x/cancel")
                                    << QString() << openAIRefusal(QString());
    // With three characters only the first is shown and the other two are masked.
    QTest::newRow("models, short key") << QByteArray("GET") << QStringLiteral("/v1/models")
                                       << QStringLiteral("abc") << openAIRefusal(QStringLiteral("a**"));
    // Each service has its own keys: one that is good for OpenAI is refused on the Groq route.
    QTest::newRow("Groq models, the OpenAI key") << QByteArray("GET") << QStringLiteral("/openai/v1/models")
                                                 << openAIKey << groqRefusal;
}

void TestStandIn::refusesWrongKeysWithoutRepeatingThem()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, key);
    QFETCH(QJsonObject, expectedError);

    // The key is judged before anything else. The response resp_x doesn't exist and yet the answer
    // is 401, not 404; the create body is sent with every row, including the GET ones.
    const Answer answer = call(method, path, createBody(QStringLiteral("Hello")), key);
    QCOMPARE(answer.status, 401);
    // Compares whole objects, so an extra member fails just as a missing one does.
    QCOMPARE(answer.json().value(QStringLiteral("error")).toObject(), expectedError);
    // Every byte array contains an empty one, so without this condition the row without a key
    // would fail.
    if (!key.isEmpty())
        QVERIFY(!answer.body.contains(key.toUtf8()));
}

void TestStandIn::acceptsTheKeysGivenOnTheCommandLine()
{
    StandIn own({QStringLiteral("--openai-key"), QStringLiteral("sk-first"),
                 QStringLiteral("--openai-key"), QStringLiteral("sk-second"),
                 QStringLiteral("--groq-key"), QStringLiteral("gsk_mine")});
    auto status = [this, &own](const QString &path, const QString &key) {
        QNetworkRequest request(QUrl(own.baseUrl() + path));
        request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
        std::unique_ptr<QNetworkReply> reply(m_network.get(request));
        runBlocking(qCoro(reply.get()).waitForFinished());
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    QCOMPARE(status(QStringLiteral("/v1/models"), QStringLiteral("sk-first")), 200);
    QCOMPARE(status(QStringLiteral("/v1/models"), QStringLiteral("sk-second")), 200);
    // Keys given on the command line replace the defaults. A repeated option adds a key, as the
    // two accepted ones above show.
    QCOMPARE(status(QStringLiteral("/v1/models"), openAIKey), 401);
    QCOMPARE(status(QStringLiteral("/openai/v1/models"), QStringLiteral("gsk_mine")), 200);
    QCOMPARE(status(QStringLiteral("/openai/v1/models"), QStringLiteral("gsk_standin")), 401);
}

// The expected param is the field at fault. Broken JSON and an array have no field to name, so it
// is null for them; a field of the wrong type is named just like a missing one.
void TestStandIn::refusesBadCreateBodies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonValue>("expectedParam");

    QTest::newRow("not JSON") << QByteArray("{\"model\": ") << QJsonValue(QJsonValue::Null);
    QTest::newRow("a JSON array") << QByteArray("[]") << QJsonValue(QJsonValue::Null);
    QTest::newRow("no model") << QByteArray(R"({"input":"Hi"})") << QJsonValue(QStringLiteral("model"));
    QTest::newRow("no input") << QByteArray(R"({"model":"gpt-5.2"})") << QJsonValue(QStringLiteral("input"));
    QTest::newRow("model not a string") << QByteArray(R"({"model":5,"input":"Hi"})")
                                        << QJsonValue(QStringLiteral("model"));
}

void TestStandIn::refusesBadCreateBodies()
{
    // The rows use the default key, so the refusal is due to the body and not to the key.
    QFETCH(QByteArray, body);
    QFETCH(QJsonValue, expectedParam);

    const Answer answer = call("POST", QStringLiteral("/v1/responses"), body);
    QCOMPARE(answer.status, 400);
    const QJsonObject error = answer.json().value(QStringLiteral("error")).toObject();
    // The wording is left open here; only its presence is checked.
    QVERIFY(!error.value(QStringLiteral("message")).toString().isEmpty());
    QCOMPARE(error.value(QStringLiteral("type")).toString(), QStringLiteral("invalid_request_error"));
    // The member must be there even when it is null: a missing one would be undefined, which is
    // not equal to null.
    QCOMPARE(error.value(QStringLiteral("param")), expectedParam);
}

void TestStandIn::listsModels()
{
    const Answer openAI = call("GET", QStringLiteral("/v1/models"));
    QCOMPARE(openAI.status, 200);
    QSet<QString> ids;
    // Sets drop duplicates, which is what lets the size comparison below show that no two models
    // share a time.
    QSet<qint64> creationTimes;
    int withoutCreation = 0;
    const QJsonArray data = openAI.json().value(QStringLiteral("data")).toArray();
    for (const QJsonValue &model : data) {
        ids.insert(model.toObject().value(QStringLiteral("id")).toString());
        if (model.toObject().contains(QStringLiteral("created")))
            creationTimes.insert(model.toObject().value(QStringLiteral("created")).toInteger());
        else
            ++withoutCreation;
    }
    for (const char *expected : {"gpt-5.2", "gpt-4.1", "o3", "gpt-image-1.5", "gpt-image-1", "dall-e-3", "whisper-1"})
        QVERIFY2(ids.contains(QString::fromLatin1(expected)), expected);
    // Exactly one model comes without a creation time, so clients have to cope with a listing that
    // is not complete.
    QCOMPARE(withoutCreation, 1);
    // With 20 models, 19 would have a time, and only 19 different times give a set of that size.
    // Sorting by time then has one right order.
    QCOMPARE(creationTimes.size(), data.size() - 1);

    // Needs the Groq key, as the default one is refused on this route.
    const Answer groq = call("GET", QStringLiteral("/openai/v1/models"), {}, QStringLiteral("gsk_standin"));
    QCOMPARE(groq.status, 200);
    const QJsonObject first = groq.json().value(QStringLiteral("data")).toArray().first().toObject();
    QCOMPARE(first.value(QStringLiteral("id")).toString(), QStringLiteral("whisper-large-v3"));
}

void TestStandIn::answersUnknownRoutesWithAnError()
{
    // The path exists for GET, so the 404 shows that a route is chosen by method and path
    // together. The key is good, so this is not a 401.
    const Answer answer = call("DELETE", QStringLiteral("/v1/models"));
    QCOMPARE(answer.status, 404);
    QCOMPARE(answer.errorMessage(), QStringLiteral("Invalid URL (DELETE /v1/models)"));
}

void TestStandIn::usesAFaultOnceThenAnswersNormally()
{
    // A web page instead of JSON, the kind of answer a client may get from a server in front of
    // the service.
    const QByteArray page = "<html><body><h1>503 Service Temporarily Unavailable</h1></body></html>";
    m_standIn->script(faults({fault(QStringLiteral("models"),
                                    {{QStringLiteral("status"), 503},
                                     {QStringLiteral("body"), QString::fromLatin1(page)},
                                     {QStringLiteral("contentType"), QStringLiteral("text/html")}})}));

    const Answer faulted = call("GET", QStringLiteral("/v1/models"));
    QCOMPARE(faulted.status, 503);
    QCOMPARE(faulted.contentType, QByteArray("text/html"));
    // The scripted body arrives byte for byte, not wrapped in a JSON error.
    QCOMPARE(faulted.body, page);

    // The fault had no count and was used up by the first request, so the same request now gets
    // the real listing.
    const Answer normal = call("GET", QStringLiteral("/v1/models"));
    QCOMPARE(normal.status, 200);
    QVERIFY(!normal.json().value(QStringLiteral("data")).toArray().isEmpty());
}

void TestStandIn::usesFaultsOfARouteInOrder()
{
    // The faults for models are used in the order listed, with the Groq one between them waiting
    // for its own route.
    m_standIn->script(faults({
        fault(QStringLiteral("models"), {{QStringLiteral("status"), 500}, {QStringLiteral("count"), 2}}),
        fault(QStringLiteral("groq-models"), {{QStringLiteral("status"), 502}}),
        fault(QStringLiteral("models"), {{QStringLiteral("status"), 200}, {QStringLiteral("body"), QStringLiteral("[]")}}),
    }));

    QList<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses.append(call("GET", QStringLiteral("/v1/models")).status);
    // Two 500s from the count of 2, then the scripted 200 with "[]", then the real listing. The
    // last two have the same status but different sources.
    QCOMPARE(statuses, (QList<int>{500, 500, 200, 200}));
    // Its fault is still there after four requests to the other route.
    QCOMPARE(call("GET", QStringLiteral("/openai/v1/models"), {}, QStringLiteral("gsk_standin")).status, 502);
}

void TestStandIn::faultedRequestsDoNotAct()
{
    // Queues a failing create together with an ending, to see which of the creates takes the
    // ending.
    m_standIn->script({{QStringLiteral("faults"), QJsonArray{fault(QStringLiteral("create"), {{QStringLiteral("status"), 500}})}},
                       {QStringLiteral("endings"),
                        QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("failed")}}}}});
    QCOMPARE(call("POST", QStringLiteral("/v1/responses"), createBody(QStringLiteral("Hi"))).status, 500);

    // The faulted create took no ending: the first real response still gets it.
    const QString id = created().value(QStringLiteral("id")).toString();
    // A later script adds to what an earlier one set up: the failed ending still shows up below.
    m_standIn->script(faults({fault(QStringLiteral("poll"), {{QStringLiteral("status"), 503}})}));
    QCOMPARE(call("GET", QStringLiteral("/v1/responses/") + id).status, 503);
    // The faulted poll did not count: this is the first of the two polls.
    QCOMPARE(polled(id).value(QStringLiteral("status")).toString(), QStringLiteral("in_progress"));
    // The second poll that counts finishes the response. Had the one answered with 503 counted
    // too, the poll before this would have done so.
    QCOMPARE(polled(id).value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
}

void TestStandIn::dropClosesWithoutAnswer_data()
{
    QTest::addColumn<QJsonObject>("drop");

    QTest::newRow("at once") << QJsonObject{{QStringLiteral("drop"), true}};
    // A wait and a drop can be combined: the request is held for 50 ms and then closed unanswered.
    QTest::newRow("after a wait") << QJsonObject{{QStringLiteral("drop"), true}, {QStringLiteral("delayMs"), 50}};
}

void TestStandIn::dropClosesWithoutAnswer()
{
    QFETCH(QJsonObject, drop);
    m_standIn->script(faults({fault(QStringLiteral("models"), drop)}));
    // A raw socket is used because Qt's HTTP client would send the dropped request again and blur
    // the result.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), QUrl(m_standIn->baseUrl()).port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer sk-standin\r\n\r\n");
    QVERIFY(socket.waitForDisconnected(5000));
    // Not even a status line may come before the close.
    QCOMPARE(socket.readAll(), QByteArray());
    // The dropped request was received and logged before the connection closed.
    QCOMPARE(m_standIn->requests(QStringLiteral("GET"), QStringLiteral("/v1/models")).size(), 1);
}

void TestStandIn::dropReachesAQtClientAsANetworkError()
{
    // Qt's HTTP client quietly sends a request again, once, when its connection closes before
    // any answer, so a client only sees the failure when the second attempt is dropped too.
    m_standIn->script(faults({fault(QStringLiteral("models"),
                                    {{QStringLiteral("drop"), true}, {QStringLiteral("count"), 2}})}));

    // One call from the test, but two attempts on the wire, which the log shows below.
    const Answer dropped = call("GET", QStringLiteral("/v1/models"));
    QCOMPARE(dropped.error, QNetworkReply::RemoteHostClosedError);
    // There was no HTTP answer, so the status stays at its 0 and only the network error tells what
    // happened.
    QCOMPARE(dropped.status, 0);
    QVERIFY(dropped.body.isEmpty());
    QCOMPARE(m_standIn->requests(QStringLiteral("GET"), QStringLiteral("/v1/models")).size(), 2);

    // Both drops are used up, so the next call is answered normally. A count of 3 would have taken
    // one of its attempts as well.
    QCOMPARE(call("GET", QStringLiteral("/v1/models")).status, 200);
}

void TestStandIn::delayDoesNotHoldUpOtherRequests()
{
    // With neither a status nor a drop, the fault only holds the request back. A minute is far
    // longer than the rest of the test should take.
    m_standIn->script(faults({fault(QStringLiteral("models"), {{QStringLiteral("delayMs"), 60000}})}));

    // Sent by hand because call() would wait for the held answer.
    QNetworkRequest request(QUrl(m_standIn->openAIBaseUrl() + QStringLiteral("/models")));
    request.setRawHeader("Authorization", "Bearer " + openAIKey.toUtf8());
    std::unique_ptr<QNetworkReply> delayed(m_network.get(request));
    // Once the delayed request is in the log the stand-in holds it; the next ones go past it.
    QTRY_COMPARE(m_standIn->requests(QStringLiteral("GET"), QStringLiteral("/v1/models")).size(), 1);

    // The same route answers at once, since the one fault belongs to the request already held.
    QCOMPARE(call("GET", QStringLiteral("/v1/models")).status, 200);
    QCOMPARE(call("POST", QStringLiteral("/v1/responses"), createBody(QStringLiteral("Hi"))).status, 200);
    // Checked after the other two answers, which shows that they overtook it.
    QVERIFY(!delayed->isFinished());
    // Ends the held request now, so the test doesn't have to wait out the minute.
    delayed->abort();
}

void TestStandIn::delayThenAnswersWithTheScriptedStatus()
{
    // All three settings work together: the wait comes first, then the scripted status and body.
    m_standIn->script(faults({fault(QStringLiteral("poll"),
                                    {{QStringLiteral("delayMs"), 50},
                                     {QStringLiteral("status"), 429},
                                     {QStringLiteral("body"), QStringLiteral(R"({"error":{"message":"slow down"}})")}})}));
    // No response resp_x exists, so without the fault this would be a 404. The 429 shows that the
    // fault answers in place of the route.
    const Answer answer = call("GET", QStringLiteral("/v1/responses/resp_x"));
    QCOMPARE(answer.status, 429);
    QCOMPARE(answer.errorMessage(), QStringLiteral("slow down"));
}

// An ending is a set of members laid over the response that would otherwise have been final. It
// changes what it names and leaves the rest.
void TestStandIn::mergesEndingsOverTheFinalResponse_data()
{
    QTest::addColumn<QJsonObject>("ending");

    const QJsonObject error{{QStringLiteral("code"), QStringLiteral("server_error")},
                            {QStringLiteral("message"), QStringLiteral("boom")}};
    QTest::newRow("failed with message") << QJsonObject{{QStringLiteral("status"), QStringLiteral("failed")},
                                                        {QStringLiteral("error"), error}};
    // The error has a code but no message. The merge must not put a message in, so that clients
    // can be tested without one.
    QTest::newRow("failed without message")
        << QJsonObject{{QStringLiteral("status"), QStringLiteral("failed")},
                       {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), QStringLiteral("server_error")}}}};
    QTest::newRow("incomplete with reason")
        << QJsonObject{{QStringLiteral("status"), QStringLiteral("incomplete")},
                       {QStringLiteral("incomplete_details"),
                        QJsonObject{{QStringLiteral("reason"), QStringLiteral("max_output_tokens")}}}};
    QTest::newRow("incomplete") << QJsonObject{{QStringLiteral("status"), QStringLiteral("incomplete")}};
    QTest::newRow("cancelled") << QJsonObject{{QStringLiteral("status"), QStringLiteral("cancelled")}};
    // The only row that replaces the output, so the only one whose final response has no reply
    // text.
    QTest::newRow("completed and empty") << QJsonObject{{QStringLiteral("status"), QStringLiteral("completed")},
                                                        {QStringLiteral("output"), QJsonArray()}};
}

void TestStandIn::mergesEndingsOverTheFinalResponse()
{
    QFETCH(QJsonObject, ending);
    // With one poll until done, the first poll below already gives the final response.
    m_standIn->script({{QStringLiteral("endings"), QJsonArray{ending}},
                       {QStringLiteral("pollsUntilDone"), 1}});

    const QString id = created().value(QStringLiteral("id")).toString();
    const QJsonObject final = polled(id);
    // Goes through the members of the ending only. Members it doesn't name are checked separately
    // below.
    for (auto key = ending.begin(); key != ending.end(); ++key)
        QCOMPARE(final.value(key.key()), key.value());
    QCOMPARE(final.value(QStringLiteral("id")).toString(), id);
    QCOMPARE(final.value(QStringLiteral("model")).toString(), QStringLiteral("gpt-5.2"));
    // The normal reply stays in the output even when the status is failed or cancelled, unless the
    // ending replaces the output itself.
    if (!ending.contains(QStringLiteral("output")))
        QVERIFY(replyText(final).contains(QStringLiteral("> Hello")));
    // The end state holds: later polls and a cancel find it final.
    QCOMPARE(polled(id), final);
    // Holds for every row, including the one that ended as cancelled: a second cancel is refused
    // as well.
    QCOMPARE(call("POST", QStringLiteral("/v1/responses/%1/cancel").arg(id)).status, 400);
}

// An ending is tied to a response when it is created, not when it finishes.
void TestStandIn::givesEndingsToResponsesInCreationOrder()
{
    m_standIn->script({{QStringLiteral("endings"),
                        QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("failed")}},
                                   QJsonObject{{QStringLiteral("status"), QStringLiteral("incomplete")}}}},
                       {QStringLiteral("pollsUntilDone"), 1}});
    // Three responses for two endings, so the last one must end in the normal way.
    const QString first = created().value(QStringLiteral("id")).toString();
    const QString second = created().value(QStringLiteral("id")).toString();
    const QString third = created().value(QStringLiteral("id")).toString();

    // Polled in the reverse order on purpose: if endings were handed out on finishing, the third
    // response would get "failed" here.
    QCOMPARE(polled(third).value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
    QCOMPARE(polled(second).value(QStringLiteral("status")).toString(), QStringLiteral("incomplete"));
    QCOMPARE(polled(first).value(QStringLiteral("status")).toString(), QStringLiteral("failed"));
}

void TestStandIn::refusesMalformedScriptsWithoutQueueingAnything_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("expectedWords");

    QTest::newRow("not JSON") << QByteArray("faults") << QStringLiteral("not a JSON object");
    // The key is refused by name, so a slip such as "fault" for "faults" can't pass as a script
    // without effect.
    QTest::newRow("unknown top-level key")
        << QByteArray(R"({"fault":[{"route":"models","status":500}]})") << QStringLiteral("\"fault\"");
    // The index in the message counts from 0, so the second entry is faults[1].
    QTest::newRow("unknown route, after a good fault")
        << QByteArray(R"({"faults":[{"route":"models","status":500},{"route":"chat","status":500}]})")
        << QStringLiteral("faults[1]");
    // The misspelling is intended: the message has to quote it.
    QTest::newRow("misspelt fault key")
        << QByteArray(R"({"faults":[{"route":"models","stauts":500}]})") << QStringLiteral("\"stauts\"");
    // A count alone says how often but not what to do, so the fault would change nothing.
    QTest::newRow("fault that does nothing")
        << QByteArray(R"({"faults":[{"route":"models","count":2}]})") << QStringLiteral("needs");
    // A request can't be both closed unanswered and answered with 500, so the two together are
    // refused.
    QTest::newRow("drop and answer")
        << QByteArray(R"({"faults":[{"route":"models","drop":true,"status":500}]})")
        << QStringLiteral("both");
    QTest::newRow("zero count") << QByteArray(R"({"faults":[{"route":"models","status":500,"count":0}]})")
                                << QStringLiteral("\"count\"");
    // Here the faults are in order and the mistake comes in a later part of the script, which must
    // still keep the fault out of the queue.
    QTest::newRow("ending not an object")
        << QByteArray(R"({"faults":[{"route":"models","status":500}],"endings":["failed"]})")
        << QStringLiteral("endings[0]");
    QTest::newRow("negative polls")
        << QByteArray(R"({"faults":[{"route":"models","status":500}],"pollsUntilDone":-1})")
        << QStringLiteral("pollsUntilDone");
}

void TestStandIn::refusesMalformedScriptsWithoutQueueingAnything()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expectedWords);

    // Posted directly rather than through script(), so that the refusal itself can be examined.
    const Answer answer = call("POST", QStringLiteral("/__standin/script"), script);
    QCOMPARE(answer.status, 400);
    QVERIFY2(answer.errorMessage().contains(expectedWords), qPrintable(answer.errorMessage()));
    // The normal listing proves that the good fault beside the mistake was not kept.
    QCOMPARE(call("GET", QStringLiteral("/v1/models")).status, 200);
}

void TestStandIn::resetForgetsResponsesAndFaults()
{
    // Gives the reset something of each kind to forget: a response, a fault, an ending, a poll
    // count and log entries.
    const QString id = created().value(QStringLiteral("id")).toString();
    m_standIn->script({{QStringLiteral("faults"), QJsonArray{fault(QStringLiteral("models"), {{QStringLiteral("status"), 500}})}},
                       {QStringLiteral("endings"),
                        QJsonArray{QJsonObject{{QStringLiteral("status"), QStringLiteral("failed")}}}},
                       {QStringLiteral("pollsUntilDone"), 5}});
    m_standIn->reset();

    // Has to come before the calls below, which add entries of their own.
    QVERIFY(m_standIn->log().isEmpty());
    // The id was valid a moment ago, so the 404 means that the response itself is gone.
    QCOMPARE(call("GET", QStringLiteral("/v1/responses/") + id).status, 404);
    QCOMPARE(call("GET", QStringLiteral("/v1/models")).status, 200);
    // Back to the starting two polls, and no ending left.
    const QString fresh = created().value(QStringLiteral("id")).toString();
    // First of two polls. With the scripted 5 still in force the next one would find the response
    // in progress, and with the ending still queued it would find it failed.
    polled(fresh);
    QCOMPARE(polled(fresh).value(QStringLiteral("status")).toString(), QStringLiteral("completed"));
}

void TestStandIn::logsRequestsAsReceived()
{
    // The length is given because the data holds a zero byte, where a plain C string would end.
    const QByteArray binary("\x89PNG\r\n\x1a\n\xff\xfe\x00\x01", 12);
    QNetworkRequest request(QUrl(m_standIn->openAIBaseUrl() + QStringLiteral("/responses")));
    request.setRawHeader("Authorization", "Bearer " + openAIKey.toUtf8());
    // A header of the test's own, to see that names and values are logged as sent.
    request.setRawHeader("X-Tovanir-Trace", "first");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    std::unique_ptr<QNetworkReply> reply(m_network.post(request, binary));
    // Each request is finished before the next one starts, which fixes their order in the log.
    runBlocking(qCoro(reply.get()).waitForFinished());
    QCOMPARE(call("GET", QStringLiteral("/v1/responses/abc%2Fdef")).status, 404);
    // The text has letters beyond ASCII but is valid UTF-8, so it should be logged as text and not
    // as Base64.
    const QByteArray text = createBody(QStringLiteral("Grüße"));
    QCOMPARE(call("POST", QStringLiteral("/v1/responses"), text).status, 200);

    const QJsonArray log = m_standIn->log();
    QCOMPARE(log.size(), 3);
    const QJsonObject first = log[0].toObject();
    QCOMPARE(first.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    QCOMPARE(first.value(QStringLiteral("path")).toString(), QStringLiteral("/v1/responses"));
    // An entry has either "body" or "bodyBase64". Bytes that are not valid UTF-8 go into the
    // second, so nothing is lost in the JSON log.
    QVERIFY(!first.contains(QStringLiteral("body")));
    QCOMPARE(QByteArray::fromBase64(first.value(QStringLiteral("bodyBase64")).toString().toLatin1()), binary);
    const QJsonObject headers = first.value(QStringLiteral("headers")).toObject();
    QCOMPARE(headers.value(QStringLiteral("X-Tovanir-Trace")).toString(), QStringLiteral("first"));
    QCOMPARE(headers.value(QStringLiteral("Authorization")).toString(), QStringLiteral("Bearer sk-standin"));

    const QJsonObject second = log[1].toObject();
    // The log keeps the path as it was sent, although the route works with the decoded id.
    QCOMPARE(second.value(QStringLiteral("path")).toString(), QStringLiteral("/v1/responses/abc%2Fdef"));
    // Accepts an empty body as well as none, since both read as an empty string.
    QCOMPARE(second.value(QStringLiteral("body")).toString(), QString());

    const QJsonObject third = log[2].toObject();
    QCOMPARE(third.value(QStringLiteral("body")).toString(), QString::fromUtf8(text));
    QVERIFY(!third.contains(QStringLiteral("bodyBase64")));

    const double firstTime = first.value(QStringLiteral("time")).toDouble();
    QVERIFY(firstTime > 1.6e9);
    // Equal times are allowed, because two quick requests may fall on the same reading of the
    // clock.
    QVERIFY(second.value(QStringLiteral("time")).toDouble() >= firstTime);
    QVERIFY(third.value(QStringLiteral("time")).toDouble() >= second.value(QStringLiteral("time")).toDouble());
}

void TestStandIn::servesPipelinedRequestsAndHonoursConnectionClose()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), QUrl(m_standIn->baseUrl()).port());
    QVERIFY(socket.waitForConnected(5000));
    // Stops after the last header line, without the empty line that ends a head, so a request can
    // be given one more header further down.
    const QByteArray get = "GET /v1/models HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer sk-standin\r\n";
    // Two requests in one write; the second must wait its turn and still be answered.
    socket.write(get + "\r\n" + get + "\r\n");
    // Both answers are asked for in one call, because readAnswers() would discard the second if it
    // came along with the first.
    const QList<QByteArray> answers = readAnswers(socket, 2);
    QCOMPARE(answers.size(), 2);
    for (const QByteArray &answer : answers) {
        QVERIFY2(answer.startsWith("HTTP/1.1 200 OK\r\n"), answer.left(100).constData());
        QVERIFY(answer.contains("Connection: keep-alive\r\n"));
    }
    // After two answers the connection is still open, so the next request can go over the same
    // one.
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

    socket.write(get + "Connection: close\r\n\r\n");
    // The answer must arrive whole before the connection closes.
    const QList<QByteArray> last = readAnswers(socket, 1);
    QCOMPARE(last.size(), 1);
    QVERIFY(last.first().contains("Connection: close\r\n"));
    // The close may already have been noticed while reading the answer. waitForDisconnected()
    // would then report failure, so the state is looked at first.
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
}

void TestStandIn::welcomesBodiesThatExpectContinue()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), QUrl(m_standIn->baseUrl()).port());
    QVERIFY(socket.waitForConnected(5000));
    const QByteArray body = createBody(QStringLiteral("Hi"));
    // Sends the head alone. It announces the length of the body and asks for leave to send it, and
    // the body is held back until that comes.
    socket.write("POST /v1/responses HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer sk-standin\r\n"
                 "Content-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n");
    QByteArray interim;
    // Reads until an empty line ends the interim answer. A timeout ends the loop too, and the
    // comparison below then fails.
    while (!interim.contains("\r\n\r\n") && socket.waitForReadyRead(5000))
        interim += socket.readAll();
    // An exact comparison: nothing of the final answer may come before the body has been sent.
    QCOMPARE(interim, QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));

    socket.write(body);
    // The interim answer has been taken off the socket already, so the first one found here is the
    // final one.
    const QList<QByteArray> answers = readAnswers(socket, 1);
    QCOMPARE(answers.size(), 1);
    QVERIFY2(answers.first().startsWith("HTTP/1.1 200 OK\r\n"), answers.first().left(200).constData());
}

TOVANIR_TEST_MAIN(TestStandIn)
#include "tst_standin.moc"

#include "FileSizeLimit.h"
#include "StandIn.h"
#include "TestEnvironment.h"
#include "openai/APIError.h"
#include "replies/ReplyEngine.h"
#include "storage/DataDirectory.h"

#include <QCoroTask>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A host holding one list of messages, standing in for the stores.
class TestHost : public ReplyHost
{
public:
    QList<Message> messages;
    bool keepRaw = false;
    // Lets tests check that the reply is saved at the right moments and not after each poll.
    int saves = 0;
    // The phases shown while the reply was pending, without repeats.
    QList<std::optional<Message::Phase>> phases;
    // Drops the message once this many updates have been made, as a new chat would; -1 never.
    int discardAfterUpdates = -1;
    // Counted only when discardAfterUpdates is 0 or more, because the && below skips the increment
    // otherwise.
    int updates = 0;

    // Returns a copy, so what the caller does to it has no effect on the list. An empty result
    // tells the engine that the message is gone.
    std::optional<Message> message(const QUuid &id) const override
    {
        for (const Message &m : messages)
            if (m.id == id)
                return m;
        return std::nullopt;
    }
    void update(const QUuid &id, const std::function<void(Message &)> &change) override
    {
        // With a limit of 3, the calls that find the counter at 0, 1 and 2 go through. The fourth
        // finds 3 and clears the list, so the loop below matches nothing and the change is never
        // run.
        if (discardAfterUpdates >= 0 && updates++ >= discardAfterUpdates)
            messages.clear();
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages[i].id != id)
                continue;
            // The change is made on a copy so that the phases before and after can be compared.
            Message changed = messages[i];
            change(changed);
            // Two polls with the same phase leave one entry, and the clearing of the phase on
            // completion leaves none, as the message is no longer pending then.
            if (changed.phase != messages[i].phase && changed.isPendingReply())
                phases.append(changed.phase);
            messages[i] = changed;
            return;
        }
    }
    void save() override { ++saves; }
    bool keepsRawResponse() const override { return keepRaw; }
};

// Extends an answer to an entry of the fault queue: the next count requests on the route get it.
// Entries for the same route are used up in order, which lets a test place a success between
// failures.
QJsonObject faults(const char *route, int count, const QJsonObject &answer)
{
    QJsonObject fault = answer;
    fault.insert("route"_L1, QLatin1StringView(route));
    fault.insert("count"_L1, count);
    return fault;
}

// A success answer that is not a response counts as no usable answer (status 0), like a network
// failure, and unlike a dropped connection it is never sent again behind the client's back.
const QJsonObject noUsableAnswer{{"status"_L1, 200}, {"body"_L1, "not a response"_L1}};
// A delay of nothing: the stand-in answers as usual, taking one place in the fault queue.
const QJsonObject answeredNormally{{"delayMs"_L1, 1}};
// The body is HTML and holds no error message, so the client falls back to "503 Service
// Unavailable".
const QJsonObject unavailable{{"status"_L1, 503}, {"body"_L1, "<html>busy</html>"_L1}, {"contentType"_L1, "text/html"_L1}};

// Offers the image tool in each request; whether an image comes back depends on the text, as the
// tests that ask for a drawing show.
QByteArray requestBody(const QString &text)
{
    return QJsonDocument(QJsonObject{
                             {"stream"_L1, false}, {"background"_L1, true}, {"model"_L1, "gpt-5.2"_L1}, {"tools"_L1, QJsonArray{QJsonObject{{"type"_L1, "image_generation"_L1}, {"model"_L1, "gpt-image-1.5"_L1}}}}, {"input"_L1, QJsonArray{QJsonObject{{"role"_L1, "user"_L1}, {"content"_L1, QJsonArray{QJsonObject{{"type"_L1, "input_text"_L1}, {"text"_L1, text}}}}}}}})
        .toJson(QJsonDocument::Compact);
}

// Lists what is really on disk, so that tests can find files no message refers to.
QStringList blobNames() { return QDir(blobDirectory()).entryList(QDir::Files); }

} // namespace

class ReplyEngineTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;
    TestHost m_host;
    // The id of the pending message that init puts into the host; the engine knows the message
    // only by this id.
    QUuid m_id;

    // Runs a reply for the host's one pending message; returns what it threw, if anything.
    std::exception_ptr runReply(const QString &text = u"hello"_s)
    {
        // The exception is caught inside the coroutine and kept as a pointer, so a test can check
        // that there was none, rethrow it or pass it to markFailed. The coroutine refers to these
        // locals, so the function must not return before the task has finished.
        std::exception_ptr failure;
        TaskHandle task = TaskHandle::launch([&](CancelToken token) -> QCoro::Task<> {
            try {
                co_await ReplyEngine::startReply(requestBody(text), OpenAIClient(u"sk-standin"_s), &m_host, m_id, token);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        runBlocking(task.waitForFinished());
        return failure;
    }

    // value(0) gives a default message when the list is empty, where indexing would not be
    // allowed.
    Message reply() const { return m_host.messages.value(0); }

    // Records a thrown failure the way the hosts do.
    void recordFailure(std::exception_ptr failure)
    {
        QVERIFY(failure);
        m_host.update(m_id, [&](Message &message) { ReplyEngine::markFailed(message, failure); });
    }

private slots:
    // Set once for the whole run. With 10 ms between polls, even the rows with fourteen failed
    // polls end quickly.
    void initTestCase() { ReplyEngine::setPollIntervalForTesting(10ms); }

    void init()
    {
        // With this setting the third poll gets the finished response and the first two find it
        // still running. The counts of requests, phases and updates in the tests rest on it.
        m_standIn = std::make_unique<StandIn>(QStringList{u"--polls"_s, u"3"_s});
        m_standIn->exportBaseUrls();
        m_host = TestHost();
        const Message pending = Message::pendingReply();
        m_id = pending.id;
        m_host.messages = {pending};
        // The directory outlives a single test, and several tests compare its entire content, so
        // leftovers have to go first.
        for (const QString &name : blobNames())
            QFile::remove(QDir(blobDirectory()).filePath(name));
    }

    void textReplyCompletes()
    {
        QVERIFY(!runReply(u"hello there"_s));
        QCOMPARE(reply().status, Message::Status::Done);
        QVERIFY(reply().text.contains(u"hello there"_s));
        QVERIFY(reply().responseId);
        QVERIFY(!reply().phase && !reply().notice && !reply().error && !reply().rawResponse);
        QCOMPARE(m_standIn->requests(u"POST"_s, u"/v1/responses"_s).size(), 1);
        // Three polls and no more: polling stops with the first answer that is no longer running.
        QCOMPARE(m_standIn->requests(u"GET"_s, u"/v1/responses/"_s).size(), 3);
        QCOMPARE(m_host.saves, 2); // once with the response id, once with the result
    }

    // Aborting the create request would leave the response it may have started running on
    // the service, unseen; its answer is awaited instead and the response cancelled.
    void cancelDuringCreateCancelsTheCreatedResponse()
    {
        // The delay keeps the create unanswered long enough for the cancel to fall in between.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{faults("create", 1, {{"delayMs"_L1, 300}})}}});
        std::exception_ptr failure;
        TaskHandle task = TaskHandle::launch([&](CancelToken token) -> QCoro::Task<> {
            try {
                co_await ReplyEngine::startReply(requestBody(u"hello"_s), OpenAIClient(u"sk-standin"_s), &m_host, m_id, token);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        QTRY_COMPARE(m_standIn->requests(u"POST"_s, u"/v1/responses"_s).size(), 1);
        task.cancel();
        QVERIFY(task.isRunning()); // until the cancel request has gone out
        runBlocking(task.waitForFinished());
        QVERIFY_THROWS_EXCEPTION(Cancelled, std::rethrow_exception(failure));

        // The path is matched as a prefix, so this list holds the create and also the cancel of
        // the response it made.
        const QList<QJsonObject> posts = m_standIn->requests(u"POST"_s, u"/v1/responses"_s);
        QCOMPARE(posts.size(), 2);
        QVERIFY(posts[1].value("path"_L1).toString().startsWith(u"/v1/responses/resp_"_s));
        QVERIFY(posts[1].value("path"_L1).toString().endsWith(u"/cancel"_s));
        // The host, which settles a stopped message itself, is left alone.
        QCOMPARE(reply().status, Message::Status::Pending);
        QVERIFY(!reply().responseId);
        // The first save would have stored the response id. None was made, so the cancel was
        // noticed before the host was touched.
        QCOMPARE(m_host.saves, 0);
    }

    void imageReplyStoresFullAndReducedCopies()
    {
        // Asks the engine to store the service's answer as a blob too, which is why three files
        // are expected at the end.
        m_host.keepRaw = true;
        QVERIFY(!runReply(u"please draw a cat"_s));
        QCOMPARE(reply().status, Message::Status::Done);
        // Both running polls report the image phase, and the host records a phase only when it
        // changes.
        QCOMPARE(m_host.phases, (QList<std::optional<Message::Phase>>{Message::Phase::Image}));
        QCOMPARE(reply().images.size(), 1);
        const GeneratedImage image = reply().images.first();
        QCOMPARE(image.full.mimeType, u"image/png"_s);
        QVERIFY(!QImage::fromData(image.full.data()).isNull());
        QVERIFY(!QImage::fromData(image.input.data()).isNull());
        QVERIFY(reply().rawResponse);
        QCOMPARE(reply().rawResponse->mimeType, u"application/json"_s);
        // The raw blob is the final answer, not one from an earlier poll that was still running.
        QVERIFY(QJsonDocument::fromJson(reply().rawResponse->data()).object().value("status"_L1) == "completed"_L1);
        const QStringList names = blobNames();
        // Compared as sets because the order of names means nothing. Equality also rules out extra
        // files that the message does not refer to.
        QCOMPARE(QSet<QString>(names.begin(), names.end()),
                 (QSet<QString>{image.full.name, image.input.name, reply().rawResponse->name}));
    }

    void anImageThatCannotBeStoredLeavesANotice()
    {
        {
            // The limit is too small for any image, so the write fails as on a full disk. The
            // inner block lifts it before the checks and before later tests write files.
            const FileSizeLimit fullDisk(16);
            QVERIFY(!runReply(u"please draw a cat"_s));
        }
        // An image that cannot be stored does not fail the reply; the user sees it completed, with
        // a notice.
        QCOMPARE(reply().status, Message::Status::Done);
        QVERIFY(reply().images.isEmpty());
        QVERIFY2(reply().notice && reply().notice->startsWith(u"An image could not be saved: "_s),
                 qPrintable(reply().notice.value_or(u"no notice"_s)));
        // The failed write must not leave part of a file behind.
        QVERIFY(blobNames().isEmpty());
    }

    // Fixes when polling gives up: at the eighth failure in a row, or at once on an error that
    // waiting cannot cure. Only the first kind is resumable, because the response may still be
    // running on the service.
    void failedPolls_data()
    {
        QTest::addColumn<QJsonArray>("script");
        QTest::addColumn<bool>("completes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("resumable");
        QTest::newRow("7 failures, then success") << QJsonArray{faults("poll", 7, noUsableAnswer)} << true << QString() << false;
        // The fault covers exactly eight polls, so a ninth would have succeeded. The error shows
        // that the engine stopped before it.
        QTest::newRow("8 failures") << QJsonArray{faults("poll", 8, noUsableAnswer)} << false
                                    << u"Couldn't reach OpenAI. Check your connection and try again."_s << true;
        // Fourteen failures in all, yet the reply completes: the one good poll sets the count
        // back, so it reaches 7 twice and never 8.
        QTest::newRow("503 x7, success, 503 x7")
            << QJsonArray{faults("poll", 7, unavailable), faults("poll", 1, answeredNormally), faults("poll", 7, unavailable)}
            << true << QString() << false;
        // Both this and the next row are status 429, so the code has to decide. A used-up quota
        // will not come back by waiting, while a rate limit passes.
        QTest::newRow("insufficient quota ends at once")
            << QJsonArray{faults("poll", 1, {{"status"_L1, 429}, {"body"_L1, R"({"error":{"message":"Quota gone","code":"insufficient_quota"}})"_L1}})}
            << false << u"Quota gone"_s << false;
        QTest::newRow("rate limit is retried")
            << QJsonArray{faults("poll", 3, {{"status"_L1, 429}, {"body"_L1, R"({"error":{"message":"Slow down","code":"rate_limit_exceeded"}})"_L1}})}
            << true << QString() << false;
        QTest::newRow("404 ends at once") << QJsonArray{faults("poll", 1, {{"status"_L1, 404}, {"body"_L1, R"({"error":{"message":"Gone"}})"_L1}})}
                                          << false << u"Gone"_s << false;
    }

    void failedPolls()
    {
        QFETCH(QJsonArray, script);
        QFETCH(bool, completes);
        QFETCH(QString, error);
        QFETCH(bool, resumable);
        m_standIn->script(QJsonObject{{"faults"_L1, script}});
        const std::exception_ptr failure = runReply();
        // The error columns of rows that complete are not used.
        if (completes) {
            QVERIFY(!failure);
            QCOMPARE(reply().status, Message::Status::Done);
            return;
        }
        recordFailure(failure);
        QCOMPARE(reply().status, Message::Status::Failed);
        QCOMPARE(reply().error->message, error);
        QCOMPARE(reply().error->resumable, resumable);
        QVERIFY(!reply().error->auth);
    }

    // These endings come from the service in a normal answer, so startReply throws nothing and
    // sets status, notice or error itself. An incomplete response counts as done with a notice,
    // because what was written so far is still of use.
    void endStates_data()
    {
        QTest::addColumn<QJsonObject>("ending");
        QTest::addColumn<Message::Status>("status");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("error");
        QTest::newRow("failed with message") << QJsonObject{{"status"_L1, "failed"_L1}, {"error"_L1, QJsonObject{{"code"_L1, "server_error"_L1}, {"message"_L1, "Boom"_L1}}}}
                                             << Message::Status::Failed << QString() << u"Boom"_s;
        // Without a message from the service the general text is shown; the code is not put in
        // front of the user.
        QTest::newRow("failed without message") << QJsonObject{{"status"_L1, "failed"_L1}, {"error"_L1, QJsonObject{{"code"_L1, "server_error"_L1}}}}
                                                << Message::Status::Failed << QString() << u"Something went wrong."_s;
        QTest::newRow("incomplete with reason") << QJsonObject{{"status"_L1, "incomplete"_L1}, {"incomplete_details"_L1, QJsonObject{{"reason"_L1, "max_output_tokens"_L1}}}}
                                                << Message::Status::Done << u"The response is incomplete (max_output_tokens)."_s << QString();
        QTest::newRow("incomplete without reason") << QJsonObject{{"status"_L1, "incomplete"_L1}, {"incomplete_details"_L1, QJsonValue()}}
                                                   << Message::Status::Done << u"The response is incomplete."_s << QString();
        QTest::newRow("cancelled by the service") << QJsonObject{{"status"_L1, "cancelled"_L1}} << Message::Status::Cancelled << QString() << QString();
        QTest::newRow("completed and empty") << QJsonObject{{"status"_L1, "completed"_L1}, {"output"_L1, QJsonArray()}}
                                             << Message::Status::Done << u"The response was empty."_s << QString();
    }

    void endStates()
    {
        QFETCH(QJsonObject, ending);
        QFETCH(Message::Status, status);
        QFETCH(QString, notice);
        QFETCH(QString, error);
        // An ending takes the place of the response that the last poll would normally return.
        m_standIn->script(QJsonObject{{"endings"_L1, QJsonArray{ending}}});
        QVERIFY(!runReply());
        QCOMPARE(reply().status, status);
        QCOMPARE(reply().notice.value_or(QString()), notice);
        QCOMPARE(reply().error ? reply().error->message : QString(), error);
        // The service has closed the response, so asking for it again could not bring a different
        // result.
        if (reply().error)
            QVERIFY(!reply().error->auth && !reply().error->resumable);
        QVERIFY(!reply().phase);
    }

    // The same 503 is retried on a poll but not on a create, since a second create could start a
    // second response. With no response id there is also nothing to resume.
    void createFailureIsNeverResumable()
    {
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{faults("create", 1, unavailable)}}});
        recordFailure(runReply());
        QCOMPARE(reply().error->message, u"503 Service Unavailable"_s);
        QVERIFY(!reply().error->resumable);
        QVERIFY(!reply().responseId);
        QCOMPARE(m_standIn->requests(u"POST"_s, u"/v1/responses"_s).size(), 1);
    }

    void unauthorisedCreateAsksForANewKey()
    {
        std::exception_ptr failure;
        TaskHandle task = TaskHandle::launch([&](CancelToken token) -> QCoro::Task<> {
            try {
                co_await ReplyEngine::startReply(requestBody(u"x"_s), OpenAIClient(u"sk-bad"_s), &m_host, m_id, token);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        runBlocking(task.waitForFinished());
        recordFailure(failure);
        // The auth flag marks failures that only a new key can cure, so resuming is not offered
        // with it.
        QVERIFY(reply().error->auth);
        QVERIFY(!reply().error->resumable);
    }

    void resultForAMessageThatIsGoneLeavesNoBlobs()
    {
        m_host.keepRaw = true;
        // With three polls the updates are: the response id, the phase after each of the two
        // running polls, then the result, which finds the message gone.
        m_host.discardAfterUpdates = 3;
        // A message that has gone is no failure: the engine ends quietly, and the files for the
        // image and the raw answer must not remain without an owner.
        QVERIFY(!runReply(u"draw a tree"_s));
        QVERIFY(m_host.messages.isEmpty());
        QVERIFY(blobNames().isEmpty());
    }

    void resumeWithoutResponseIdIsAnInterruption()
    {
        std::exception_ptr failure;
        TaskHandle task = TaskHandle::launch([&](CancelToken token) -> QCoro::Task<> {
            try {
                // The pending message has no response id yet, as if the program had ended before
                // the create was answered.
                co_await ReplyEngine::resumeReply(&m_host, m_id, OpenAIClient(u"sk-standin"_s), token);
            } catch (...) {
                failure = std::current_exception();
            }
        });
        runBlocking(task.waitForFinished());
        recordFailure(failure);
        QCOMPARE(reply().error->message, u"The request was interrupted."_s);
        QVERIFY(!reply().error->resumable);
        // Without an id there is nothing to ask for, so the engine fails before it sends any
        // request.
        QVERIFY(m_standIn->log().isEmpty());
    }

    // The rules behind the table: 401 sets auth whether or not there is an id. Resumable needs an
    // id and a failure that may pass, which means status 0, a 5xx, or a 429 other than a used-up
    // quota. So 502 with an id is resumable, while 500 without one and 403 with one are not.
    void messageErrorTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasResponse");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<bool>("resumable");
        QTest::newRow("0, no id") << 0 << QString() << false << false << false;
        QTest::newRow("0, id") << 0 << QString() << true << false << true;
        QTest::newRow("401, no id") << 401 << QString() << false << true << false;
        QTest::newRow("401, id") << 401 << QString() << true << true << false;
        QTest::newRow("500, no id") << 500 << QString() << false << false << false;
        QTest::newRow("502, id") << 502 << QString() << true << false << true;
        QTest::newRow("429 quota, id") << 429 << u"insufficient_quota"_s << true << false << false;
        QTest::newRow("429 rate, id") << 429 << u"rate_limit_exceeded"_s << true << false << true;
        QTest::newRow("429 no code, id") << 429 << QString() << true << false << true;
        QTest::newRow("403, id") << 403 << QString() << true << false << false;
    }

    void messageErrorTable()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, hasResponse);
        QFETCH(bool, auth);
        QFETCH(bool, resumable);
        const APIError error(APIError::Service::OpenAI, u"service says"_s, status,
                             code.isEmpty() ? std::nullopt : std::optional(code));
        const MessageError result = ReplyEngine::messageError(std::make_exception_ptr(error),
                                                              hasResponse ? std::optional(u"resp_1"_s) : std::nullopt);
        QCOMPARE(result.auth, auth);
        QCOMPARE(result.resumable, resumable);
        // For status 0 the user gets a fixed hint about the connection; otherwise the service's
        // own message is passed on.
        QCOMPARE(result.message, status == 0 ? u"Couldn't reach OpenAI. Check your connection and try again."_s : u"service says"_s);
        // An exception that is not an APIError gets the general text and neither flag, even with a
        // response id, and its own text is not shown.
        QCOMPARE(ReplyEngine::messageError(std::make_exception_ptr(std::runtime_error("x")), u"r"_s),
                 (MessageError{u"Something went wrong."_s, false, false}));
    }

    // A cancel can end the message before the thrown Cancelled is recorded. markFailed then has to
    // return false and change nothing, or a stopped reply would turn into a failed one.
    void markFailedLeavesAFinishedMessageAlone()
    {
        Message message = Message::pendingReply();
        message.status = Message::Status::Cancelled;
        message.phase.reset();
        // A full copy taken beforehand, so that a change to any compared field is noticed and not
        // only one to the status.
        const Message before = message;
        QVERIFY(!ReplyEngine::markFailed(message, std::make_exception_ptr(Cancelled())));
        QCOMPARE(message, before);
    }
};

TOVANIR_TEST_MAIN(ReplyEngineTest)
#include "tst_replyengine.moc"

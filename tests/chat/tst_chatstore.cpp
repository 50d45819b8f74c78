#include "FileSizeLimit.h"
#include "StandIn.h"
#include "TestEnvironment.h"
#include "chat/ChatStore.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "replies/ReplyEngine.h"
#include "settings/SettingsStore.h"
#include "storage/DataDirectory.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
QStringList blobNames() { return QDir(blobDirectory()).entryList(QDir::Files); }

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check marks the test as failed but returns only from this helper; the caller carries
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList damagedCopies() { return QDir(dataDirectory()).entryList({u"conversation.damaged-*.json"_s}, QDir::Files); }

// A missing or undecodable document also gives an empty list, so an empty result alone does not
// prove that an empty conversation was saved.
QList<Message> savedConversation()
{
    const auto document = readDocument(u"conversation.json"_s);
    return document ? JsonReader::decodeList<Message>(*document).value_or(QList<Message>()) : QList<Message>();
}

using StandInFaults::fault;
using StandInFaults::noUsableAnswer;

// An answer that comes after the test has acted, and well within the client's time-outs.
const QJsonObject slowAnswer{{"delayMs"_L1, 300}};

// The input of a logged create request, without the system prompt's date.
QJsonArray loggedInput(const QJsonObject &request)
{
    QJsonArray input = QJsonDocument::fromJson(request.value("body"_L1).toString().toUtf8()).object().value("input"_L1).toArray();
    input.removeFirst();
    return input;
}
} // namespace

class ChatStoreTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<StandIn> m_standIn;
    // Declared before m_chat, which is given a pointer to it, so that it is destroyed after it.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ChatStore> m_chat;

    // The old chat goes before the settings it was given are replaced. Called again within a test,
    // this acts as a relaunch: the new store has only the files on disk to go by.
    void startStores()
    {
        m_chat.reset();
        m_settings = std::make_unique<SettingsStore>();
        m_settings->useAPIKeyForThisRun(u"sk-standin"_s);
        m_chat = std::make_unique<ChatStore>(m_settings.get());
    }

    void waitForReply() { runBlocking(m_chat->waitUntilIdle()); }
    Message last() const { return m_chat->messages().last(); }
    // Looking up "/v1/responses" also finds the cancel paths below it, so these are taken off: a
    // create and its cancel are two POSTs, and 2 - 1 leaves one create.
    int creates() const { return int(m_standIn->requests(u"POST"_s, u"/v1/responses"_s).size()) - cancels(); }
    int cancels() const
    {
        int count = 0;
        for (const QJsonObject &request : m_standIn->requests(u"POST"_s, u"/v1/responses/"_s))
            count += request.value("path"_L1).toString().endsWith(u"/cancel"_s);
        return count;
    }

private slots:
    void initTestCase() { ReplyEngine::setPollIntervalForTesting(10ms); }

    void init()
    {
        m_chat.reset();
        TestEnvironment::current().clearAppData();
        m_standIn = std::make_unique<StandIn>(QStringList{u"--polls"_s, u"2"_s});
        m_standIn->exportBaseUrls();
        startStores();
    }

    void sendBeforeLoadDoesNothing()
    {
        m_chat->send(u"hi"_s, {});
        QVERIFY(m_chat->messages().isEmpty());
        QVERIFY(m_standIn->log().isEmpty());
    }

    void replyIsSavedWhenDone()
    {
        m_chat->load();
        m_chat->send(u"hello"_s, {});
        // The event loop has not run since send, so both messages and the saved copy must be in
        // place by the time send returns.
        QCOMPARE(m_chat->messages().size(), 2);
        QVERIFY(m_chat->pendingReply());
        QCOMPARE(savedConversation().size(), 2); // saved before the request goes out
        waitForReply();
        QCOMPARE(last().status, Message::Status::Done);
        QVERIFY(last().text.contains(u"hello"_s));
        QCOMPARE(savedConversation(), m_chat->messages());
    }

    void sendWhileAReplyIsPendingIsIgnored()
    {
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault("create", slowAnswer)}}});
        m_chat->load();
        m_chat->send(u"first"_s, {});
        m_chat->send(u"second"_s, {});
        QCOMPARE(m_chat->messages().size(), 2);
        // Ends the first reply, so that no work is left running when the test returns.
        m_chat->stop();
        waitForReply();
    }

    // The service may already run the response the create request started; stopping then
    // must not leave it running unseen.
    void stopDuringCreateCancelsTheResponseItStarted()
    {
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault("create", slowAnswer)}}});
        m_chat->load();
        m_chat->send(u"hello"_s, {});
        // The request has arrived but its answer is held back for 300 ms, so the stop falls
        // between the two.
        QTRY_COMPARE(creates(), 1);
        m_chat->stop();
        QCOMPARE(last().status, Message::Status::Cancelled); // at once, before the answer
        QCOMPARE(savedConversation().last().status, Message::Status::Cancelled);
        waitForReply();
        // The response id was not known at the time of the stop, so this cancel can only have
        // followed the late answer that brought it.
        QCOMPARE(cancels(), 1);
        const QString cancelPath = m_standIn->requests(u"POST"_s, u"/v1/responses/"_s).last().value("path"_L1).toString();
        // Split at the slashes, "/v1/responses/resp_1/cancel" gives an empty section 0, then "v1",
        // "responses" and, as section 3, "resp_1".
        const QString responseId = cancelPath.section(u'/', 3, 3);
        QVERIFY(responseId.startsWith(u"resp_"_s));
        // The stop stands: the late answer changes nothing in the conversation.
        QCOMPARE(last().status, Message::Status::Cancelled);
        QVERIFY(!last().phase && !last().responseId && !last().error);
        QCOMPARE(savedConversation(), m_chat->messages());
        QCOMPARE(creates(), 1);
    }

    void stopDuringPollingSendsOneCancel()
    {
        // Enough polls that the reply cannot finish by itself before the stop.
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 100000}});
        m_chat->load();
        m_chat->send(u"hello"_s, {});
        QTRY_VERIFY(last().responseId.has_value());
        m_chat->stop();
        waitForReply();
        QTRY_COMPARE(cancels(), 1);
        QCOMPARE(last().status, Message::Status::Cancelled);
        QCOMPARE(savedConversation().last().status, Message::Status::Cancelled);
        // Five of the 10 ms poll intervals set in initTestCase; a longer interval would need a
        // longer wait here.
        QTest::qWait(50); // a late poll, had one been made, would have arrived by now
        QCOMPARE(cancels(), 1);
        QCOMPARE(last().status, Message::Status::Cancelled);
    }

    void retryOfAResumableFailureResumesTheSameResponse()
    {
        // The polls go wrong for long enough to fail the reply and then work again, so the retry
        // below can finish.
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault("poll", noUsableAnswer, 8)}}});
        m_chat->load();
        m_chat->send(u"hello"_s, {});
        waitForReply();
        QCOMPARE(last().status, Message::Status::Failed);
        QVERIFY(last().error->resumable);
        const Message failed = last();

        // The response still exists at the service, so the failed message itself goes back to
        // pending with its id and response id, and no second create is sent.
        m_chat->retry();
        QCOMPARE(last().id, failed.id);
        QCOMPARE(last().status, Message::Status::Pending);
        QCOMPARE(last().responseId, failed.responseId);
        waitForReply();
        QCOMPARE(last().status, Message::Status::Done);
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(creates(), 1);
    }

    void retryAfterARejectedKeySendsTheSameHistoryAgain()
    {
        m_standIn->script(QJsonObject{{"faults"_L1, QJsonArray{fault("create", {{"status"_L1, 401}, {"body"_L1, R"({"error":{"message":"Incorrect API key provided.","code":"invalid_api_key"}})"_L1}})}}});
        m_chat->load();
        m_chat->send(u"hello"_s, {});
        waitForReply();
        QCOMPARE(last().status, Message::Status::Failed);
        QVERIFY(last().error->auth);
        QVERIFY(!last().error->resumable);
        const QUuid failedId = last().id;

        m_chat->retry();
        // Unlike a resumed reply, this one is a new message that takes the failed one's place: the
        // id changes while the count stays at 2.
        QVERIFY(last().id != failedId);
        QCOMPARE(m_chat->messages().size(), 2);
        waitForReply();
        QCOMPARE(last().status, Message::Status::Done);
        const QList<QJsonObject> posts = m_standIn->requests(u"POST"_s, u"/v1/responses"_s);
        QCOMPARE(posts.size(), 2);
        // Equal inputs show that the failed reply did not become part of the history sent.
        QCOMPARE(loggedInput(posts[1]), loggedInput(posts[0]));
    }

    void retryIgnoresAnythingButAFailedLastReply()
    {
        m_chat->load();
        // Once with no messages at all, and again below when the last reply is done.
        m_chat->retry();
        m_chat->send(u"hello"_s, {});
        waitForReply();
        m_chat->retry();
        QCOMPARE(m_chat->messages().size(), 2);
        QCOMPARE(creates(), 1);
    }

    void newChatDuringAReplyLeavesNothingBehind()
    {
        m_standIn->script(QJsonObject{{"pollsUntilDone"_L1, 100000}});
        m_chat->load();
        const StoredFile photo = StoredFile::save("photo", u"image/jpeg"_s);
        m_chat->send(u"draw this"_s, {photo});
        QTRY_VERIFY(last().responseId.has_value());
        m_chat->newChat();
        QVERIFY(m_chat->messages().isEmpty());
        // Lets the dropped reply wind up first, so that anything it still wrote would show in the
        // checks below.
        waitForReply();
        QVERIFY(savedConversation().isEmpty());
        // Tells an empty conversation that was written from a file that is simply missing, which
        // savedConversation cannot do.
        QVERIFY(readDocument(u"conversation.json"_s));
        QVERIFY(blobNames().isEmpty());
        QTRY_COMPARE(cancels(), 1);
    }

    void launchResumesAPendingReplyWithAResponseId()
    {
        Message user = Message::user(u"hello"_s, {});
        Message pending = Message::pendingReply();
        pending.responseId = runBlocking(OpenAIClient(u"sk-standin"_s).createResponse(R"({"model":"m","background":true,"input":[{"role":"user","content":[{"type":"input_text","text":"resumed"}]}]})")).response.id;
        writeDocument(JsonWriter::encodeList(QList<Message>{user, pending}), u"conversation.json"_s);

        startStores();
        m_chat->load();
        QVERIFY(m_chat->hasRunningTask());
        waitForReply();
        QCOMPARE(last().status, Message::Status::Done);
        QVERIFY(last().text.contains(u"resumed"_s));
        QCOMPARE(creates(), 1);
    }

    void launchFailsAPendingReplyThatNeverReachedTheService()
    {
        const QList<Message> saved{Message::user(u"hello"_s, {}), Message::pendingReply()};
        writeDocument(JsonWriter::encodeList(saved), u"conversation.json"_s);
        // Without a response id there is nothing to poll, so load itself fails the reply, saves
        // that and sends no request.
        m_chat->load();
        QCOMPARE(last().status, Message::Status::Failed);
        QCOMPARE(last().error, (MessageError{u"The request was interrupted."_s, false, false}));
        QCOMPARE(savedConversation().last().status, Message::Status::Failed);
        QVERIFY(m_standIn->log().isEmpty());
    }

    void unreadableConversationLoadsEmpty()
    {
        writeDocument(R"([{"role":"system"}])", u"conversation.json"_s);
        m_chat->load();
        QVERIFY(m_chat->loaded());
        QVERIFY(m_chat->messages().isEmpty());
        QVERIFY(!m_chat->documentProblem().isEmpty());
    }

    void aDamagedConversationIsKeptAsideAndNeverFollowed_data()
    {
        QTest::addColumn<QByteArray>("document");
        Message reply = Message::pendingReply();
        reply.status = Message::Status::Done;
        reply.phase.reset();
        reply.text = u"A long answer"_s;
        const QByteArray valid = JsonWriter::encodeList(QList<Message>{Message::user(u"hi"_s, {}), reply});
        // Cutting off the end leaves the JSON unclosed.
        QTest::newRow("truncated") << valid.left(valid.size() - 20);
        QTest::newRow("empty") << QByteArray();
        QByteArray garbled = valid;
        // The bytes ff and fe cannot occur in UTF-8, so the outline of the JSON is intact but one
        // string is not valid text.
        garbled.replace("A long", "\xff\xfe");
        QTest::newRow("garbled") << garbled;
        QTest::newRow("wrongly shaped") << QByteArray(R"({"messages":[]})");
        // Relies on the encoder writing no space after the colon; otherwise nothing would be
        // replaced and the document would stay valid.
        QTest::newRow("unknown status") << QByteArray(valid).replace(R"("status":"done")", R"("status":"queued")");
        // The photo names a file outside the blob folder: the whole document is refused.
        QJsonArray escaping = QJsonDocument::fromJson(valid).array();
        // Qt's JSON values are copies, so the changed message has to be put back into the array.
        QJsonObject user = escaping.at(0).toObject();
        user.insert("photos"_L1, QJsonArray{QJsonObject{{"name"_L1, "../../x.txt"_L1}, {"mimeType"_L1, "image/jpeg"_L1}}});
        escaping.replace(0, user);
        QTest::newRow("photo outside the blob folder") << QJsonDocument(escaping).toJson(QJsonDocument::Compact);
    }

    void aDamagedConversationIsKeptAsideAndNeverFollowed()
    {
        QFETCH(QByteArray, document);
        writeFile(QDir(dataDirectory()).filePath(u"conversation.json"_s), document);
        // The path that the escaping photo name leads to from the blob folder. The file exists, so
        // a refusal cannot be put down to a missing file.
        const QString outside = QDir(blobDirectory()).filePath(u"../../x.txt"_s);
        writeFile(outside, "outside the blob folder");

        QSignalSpy problems(m_chat.get(), &ChatStore::documentProblemChanged);
        m_chat->load();
        QVERIFY(m_chat->messages().isEmpty());
        QCOMPARE(problems.count(), 1);
        QVERIFY2(m_chat->documentProblem().contains(u"could not be read"_s), qPrintable(m_chat->documentProblem()));
        QCOMPARE(*readDocument(u"conversation.json"_s), document); // reading changes nothing
        QVERIFY(damagedCopies().isEmpty());

        // The first change after loading is what sets the damaged file aside, byte for byte,
        // before the new conversation takes its name.
        m_chat->send(u"hello"_s, {});
        waitForReply();
        QCOMPARE(savedConversation(), m_chat->messages());
        QCOMPARE(damagedCopies().size(), 1);
        QCOMPARE(fileBytes(QDir(dataDirectory()).filePath(damagedCopies().first())), document);
        const QString sent = m_standIn->requests(u"POST"_s, u"/v1/responses"_s).first().value("body"_L1).toString();
        // An attached photo is sent as Base64, so this is the form in which the outside file would
        // appear in the request.
        QVERIFY(!sent.contains(QString::fromLatin1(QByteArray("outside the blob folder").toBase64())));

        m_chat->newChat();
        QCOMPARE(damagedCopies().size(), 1); // set aside once, then written as usual
        QCOMPARE(fileBytes(outside), QByteArray("outside the blob folder"));
        QVERIFY(QFile::remove(outside));
    }

    void aFailedSaveIsReportedAndTheNextChangeSavesAgain()
    {
        m_chat->load();
        QSignalSpy problems(m_chat.get(), &ChatStore::saveProblemChanged);
        {
            // The limit is meant to last as long as this object, so the braces decide which saves
            // fail: the one made by send and the one at the reply's end.
            const FileSizeLimit fullDisk(64);
            m_chat->send(u"hello"_s, {});
            waitForReply();
        }
        QCOMPARE(last().status, Message::Status::Done);
        QVERIFY2(m_chat->saveProblem().startsWith(u"Couldn't save the conversation: "_s), qPrintable(m_chat->saveProblem()));
        // More than one save fails in the block, but the signal comes only when the problem
        // changes: once here, and a second time when it clears below.
        QCOMPARE(problems.count(), 1);
        QVERIFY(savedConversation().isEmpty());

        m_chat->send(u"and again"_s, {});
        waitForReply();
        QVERIFY(m_chat->saveProblem().isEmpty());
        QCOMPARE(problems.count(), 2);
        // Both turns are there: each save writes the whole conversation, so the messages that
        // could not be saved earlier are made good.
        QCOMPARE(savedConversation().size(), 4);
        QCOMPARE(savedConversation(), m_chat->messages());
    }
};

TOVANIR_TEST_MAIN(ChatStoreTest)
#include "tst_chatstore.moc"

/*
 * Checks that a Message survives the trip to JSON and back, and that decoding refuses documents
 * that break its form. The refusal cases start from one minimal user message, change or remove a
 * key and pass the result through JsonReader, while fullReply() gives a message with its optional
 * fields filled in. Other tests look at the messages made by Message::user() and
 * Message::pendingReply() and at the order of files(). The blobs used here are only names; the
 * tests save no file for them.
 */
#include "TestEnvironment.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "storage/Message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// Text that does not parse gives an empty object instead of an error.
QJsonObject object(const char *json) { return QJsonDocument::fromJson(json).object(); }

// The reader takes bytes, so the edited object is serialised first. A refused message comes back
// as an empty optional.
std::optional<Message> decoded(const QJsonObject &json)
{
    return JsonReader::decode<Message>(QJsonDocument(json).toJson());
}

// A blob of the form the store names them, with the given extension.
StoredFile blob(const char *extension, const QString &mimeType)
{
    // QUuid writes lower-case digits, and a blob name in lower case would not decode, so the UUID
    // is upper-cased before the extension is added.
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'.' + QLatin1StringView(extension), mimeType};
}

// Holds the required keys and none of the optional ones, so removing any key from it has to make
// decoding fail.
const char *minimalUser = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","role":"user","text":"",)"
                          R"("photos":[],"images":[],"status":"done","startedAt":1.5})";

// Takes its id and role from pendingReply() and fills in the rest. Values of the same type differ
// where they could be mixed up: the two blobs of the image have different extensions, and the two
// flags of the error are true and false, so a swap would break equality.
Message fullReply()
{
    Message message = Message::pendingReply();
    message.text = u"Here you go"_s;
    message.images = {GeneratedImage{blob("png", u"image/png"_s), blob("jpg", u"image/jpeg"_s)}};
    message.status = Message::Status::Failed;
    message.startedAt = TimePoint{787654321.123456789};
    message.responseId = u"resp_1"_s;
    message.rawRequest = blob("json", u"application/json"_s);
    message.rawResponse = blob("json", u"application/json"_s);
    message.phase = Message::Phase::Image;
    message.notice = u"note"_s;
    message.error = MessageError{u"boom"_s, true, false};
    return message;
}
} // namespace

class MessageTest : public QObject
{
    Q_OBJECT
private slots:
    void absentOptionalsAreOmittedAndRoundTrip()
    {
        const Message message = Message::user(QString(), {});
        const QJsonObject json = QJsonDocument::fromJson(JsonWriter::encode(message)).object();
        // An optional without a value has no key at all; it is not written as null.
        for (const char *key : {"responseId", "rawRequest", "rawResponse", "phase", "notice", "error"})
            QVERIFY2(!json.contains(QLatin1StringView(key)), key);
        // Empty text and empty lists are still written, because a message without these keys does
        // not decode.
        QCOMPARE(json.value("text"_L1), QJsonValue(u""_s));
        QCOMPARE(json.value("photos"_L1), QJsonValue(QJsonArray()));
        QCOMPARE(json.value("images"_L1), QJsonValue(QJsonArray()));
        QCOMPARE(json.value("id"_L1).toString(), json.value("id"_L1).toString().toUpper());
        // 36 characters means a UUID with dashes but no braces, which would make it 38.
        QCOMPARE(json.value("id"_L1).toString().size(), 36);

        const auto read = decoded(json);
        QVERIFY(read);
        QCOMPARE(*read, message);
    }

    void everyFieldRoundTripsThroughTheDocumentForm()
    {
        const Message message = fullReply();
        const auto read = JsonReader::decode<Message>(JsonWriter::encode(message));
        QVERIFY(read);
        QCOMPARE(*read, message);
        QCOMPARE(read->startedAt.secondsSince2001, 787654321.123456789);
        // Equal messages must have equal hashes, or a hash container would not find the one that
        // was read back.
        QCOMPARE(qHash(*read), qHash(message));
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<bool>("decodes");
        // Each row replaces or removes one key of a valid user message.
        QTest::newRow("valid as is") << QByteArray("{}") << true;
        QTest::newRow("extra key ignored") << QByteArray(R"({"future":1})") << true;
        // The string holds an escaped quote followed by a closing brace. Skipping the unknown
        // value must not take either for the end of the string or the object.
        QTest::newRow("nested extra key ignored")
            << QByteArray("{\"future\":{\"a\":[1,{\"b\":null}],\"c\":\"x\\\"}y\",\"d\":[[],{}]}}") << true;
        // Null counts as absent only for optional keys; for the required "text" it is refused
        // further down.
        QTest::newRow("null optional is absent") << QByteArray(R"({"responseId":null,"error":null})") << true;
        // A message id may be in lower case, unlike the UUID in a blob name.
        QTest::newRow("lower-case uuid") << QByteArray(R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff"})") << true;
        QTest::newRow("role system") << QByteArray(R"({"role":"system"})") << false;
        QTest::newRow("status queued") << QByteArray(R"({"status":"queued"})") << false;
        QTest::newRow("text null") << QByteArray(R"({"text":null})") << false;
        QTest::newRow("text number") << QByteArray(R"({"text":3})") << false;
        QTest::newRow("photos not an array") << QByteArray(R"({"photos":"-"})") << false;
        QTest::newRow("startedAt string") << QByteArray(R"({"startedAt":"1"})") << false;
        QTest::newRow("uuid with braces") << QByteArray(R"({"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"})") << false;
        QTest::newRow("uuid malformed") << QByteArray(R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FG"})") << false;
        QTest::newRow("photo without mimeType") << QByteArray(R"({"photos":[{"name":"6F9619FF-8B86-D011-B42D-00C04FC964FF.jpg"}]})") << false;
        QTest::newRow("photo with extra key")
            << QByteArray(R"({"photos":[{"name":"6F9619FF-8B86-D011-B42D-00C04FC964FF.jpg","mimeType":"image/jpeg","x":1}]})") << true;
        // The name check for blobs also applies to those nested in a message.
        QTest::newRow("photo named by a path")
            << QByteArray(R"({"photos":[{"name":"../../x.txt","mimeType":"image/jpeg"}]})") << false;
        QTest::newRow("image without input") << QByteArray(R"({"images":[{"full":{"name":"a","mimeType":"b"}}]})") << false;
        QTest::newRow("phase unknown") << QByteArray(R"({"phase":"drawing"})") << false;
        QTest::newRow("error missing auth") << QByteArray(R"({"error":{"message":"m","resumable":true}})") << false;
        QTest::newRow("error complete") << QByteArray(R"({"error":{"message":"m","auth":false,"resumable":true}})") << true;
    }

    void decoding()
    {
        QFETCH(QByteArray, change);
        QFETCH(bool, decodes);
        QJsonObject json = object(minimalUser);
        const QJsonObject changes = QJsonDocument::fromJson(change).object();
        // insert() replaces a key that exists and adds one that does not. A null is stored as null
        // and does not remove the key, which the null rows depend on.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            json.insert(it.key(), it.value());
        QCOMPARE(decoded(json).has_value(), decodes);
    }

    void missingRequiredKeyFails_data()
    {
        QTest::addColumn<QString>("key");
        for (const char *key : {"id", "role", "text", "photos", "images", "status", "startedAt"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void missingRequiredKeyFails()
    {
        QFETCH(QString, key);
        QJsonObject json = object(minimalUser);
        // Decoding the untouched message first shows that the later failure comes from the removed
        // key alone.
        QVERIFY(decoded(json));
        json.remove(key);
        QVERIFY(!decoded(json));
    }

    void oneBadMessageFailsTheWholeList()
    {
        QJsonObject bad = object(minimalUser);
        bad.insert("status"_L1, "queued"_L1);
        const QJsonArray list{object(minimalUser), bad};
        // One refused entry gives no list at all, not a shorter one. The next check shows that the
        // good entry decodes by itself.
        QVERIFY(!JsonReader::decodeList<Message>(QJsonDocument(list).toJson()));
        QVERIFY(JsonReader::decodeList<Message>(QJsonDocument(QJsonArray{object(minimalUser)}).toJson()));
    }

    void filesListsEveryBlobInOrder()
    {
        Message reply = fullReply();
        // Used for both blobs of one image, to show that files() keeps duplicates. The name is not
        // of the store's form, which does not matter as it is not decoded.
        const StoredFile same{u"S.png"_s, u"image/png"_s};
        reply.images.append(GeneratedImage{same, same});
        // Each image gives its full blob before its input, image after image, and the raw request
        // and response come last.
        QCOMPARE(reply.files(), (QList<StoredFile>{reply.images[0].full, reply.images[0].input, same, same, *reply.rawRequest, *reply.rawResponse}));

        const StoredFile a{u"1.jpg"_s, u"image/jpeg"_s}, b{u"2.jpg"_s, u"image/jpeg"_s};
        QCOMPARE(Message::user(u"hi"_s, {a, b}).files(), (QList<StoredFile>{a, b}));
    }

    void isPendingReply()
    {
        QVERIFY(Message::pendingReply().isPendingReply());
        Message user = Message::user(u"x"_s, {});
        // The status alone is not enough: a user message that is pending is still not a pending
        // reply.
        user.status = Message::Status::Pending;
        QVERIFY(!user.isPendingReply());
        for (auto status : {Message::Status::Done, Message::Status::Failed, Message::Status::Cancelled}) {
            Message reply = Message::pendingReply();
            reply.status = status;
            QVERIFY(!reply.isPendingReply());
        }
    }

    void newMessagesFollowTheInvariants()
    {
        const Message reply = Message::pendingReply();
        QCOMPARE(reply.role, Message::Role::Assistant);
        QCOMPARE(reply.phase, std::optional(Message::Phase::Thinking));
        QVERIFY(reply.text.isEmpty() && reply.photos.isEmpty() && reply.images.isEmpty());
        QVERIFY(!reply.responseId && !reply.error && !reply.notice);
        // Equal arguments still give two ids, since each call makes a new one.
        QVERIFY(Message::user(u"a"_s, {}).id != Message::user(u"a"_s, {}).id);
    }
};

TOVANIR_TEST_MAIN(MessageTest)
#include "tst_message.moc"

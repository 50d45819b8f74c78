/*
 * Checks the JSON layer without any network: how ResponseRequest encodes a request, and how
 * OpenAIResponse::decode, replyContent, isGeneratingImage and decodeModelList read answers.
 * Expected shapes come from example files of the service and from small hand-written JSON.
 * Decoding returns an optional, and the content queries run on a decoded response. The last test
 * feeds damaged copies of the examples through the same path to show that bad input ends in an
 * empty result and not in a crash.
 */
#include "TestEnvironment.h"
#include "openai/OpenAIClient.h"
#include "openai/OpenAIResponse.h"
#include "openai/ResponseRequest.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {
// Shared by both directions: the request example contains this picture as input, and the completed
// example must give back exactly these bytes. Changing it means changing those files too.
const QByteArray png = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAICAIAAABLbSncAAAAG0lEQVR42mP438MARwwNDQhERQlkDooi6kkAANv5UWE/O9qLAAAAAElFTkSuQmCC");

// JSON written with single quotes, which read more easily inside C++ strings.
QByteArray singleQuoted(const char *json) { return QByteArray(json).replace("'", "\""); }

// Reads an example from the directory compiled in as TOVANIR_SERVICE_EXAMPLES. A missing file ends
// the whole program, since QVERIFY returns without a value and so cannot be used in a function
// that returns one.
QByteArray example(const char *name)
{
    QFile file(QStringLiteral(TOVANIR_SERVICE_EXAMPLES "/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing service example %s", name);
    return file.readAll();
}
} // namespace

class WireFormatTest : public QObject
{
    Q_OBJECT
private slots:
    void requestEncodesInTheServiceShape()
    {
        ResponseRequest request;
        request.model = u"gpt-5.2"_s;
        request.tools = {{u"image_generation"_s, u"gpt-image-1.5"_s}};
        // The messages and their parts have to match the example file in order, as JSON arrays
        // compare element by element. The file's bytes are not valid UTF-8, so treating them as
        // text on the way would change them.
        request.input = {
            InputItem::system(u"You are a helpful assistant. Current date: 2026-12-16."_s),
            InputItem::user({InputContent::image(png, u"image/png"_s),
                             InputContent::text(u"Make this checkerboard blue and white."_s)}),
            InputItem::assistant(u"Here is the blue-and-white version."_s),
            InputItem::user({InputContent::text(u"Summarise the attached notes."_s),
                             InputContent::file(u"notes.pdf"_s, QByteArray("%PDF-1.4\n%\xC4\xE5\xF2\xE5\xEB\n"), u"application/pdf"_s)}),
        };
        const QByteArray encoded = request.encode();
        QVERIFY(!encoded.contains('\n'));
        // Comparing parsed documents ignores spacing and the order of keys, neither of which
        // changes what a JSON object means.
        QCOMPARE(QJsonDocument::fromJson(encoded), QJsonDocument::fromJson(example("request-create-client-profile.json")));
        // The order of the first keys is lost in parsing, so it is checked on the raw bytes.
        QVERIFY(encoded.startsWith(R"({"stream":false,"background":true,"model":"gpt-5.2","tools":[)"));
    }

    void requestEscapesText()
    {
        ResponseRequest request;
        // Covers the characters that JSON strings must escape, among them a control character
        // without a short form (\a), and text outside ASCII, including an emoji that takes two
        // UTF-16 units. Parsing the request must give back the identical string.
        const QString awkward = u"quote \" backslash \\ newline \n tab \t bell \a émoji 🙂 </script>"_s;
        request.input = {InputItem::user({}), InputItem::user({InputContent::text(awkward)})};
        const QJsonObject json = QJsonDocument::fromJson(request.encode()).object();
        const QJsonArray input = json.value("input"_L1).toArray();
        // A message without parts keeps its place and has an empty array as content, not null and
        // not a missing key.
        QCOMPARE(input[0].toObject().value("content"_L1), QJsonValue(QJsonArray()));
        QCOMPARE(input[1].toObject().value("content"_L1).toArray()[0].toObject().value("text"_L1).toString(), awkward);
        QCOMPARE(json.value("stream"_L1), QJsonValue(false));
        QCOMPARE(json.value("background"_L1), QJsonValue(true));
    }

    // The rows fix how strict decoding is. The answer must be an object whose id and status are
    // strings, or nothing decodes. The other fields are optional: a wrong type there makes that
    // field absent and leaves the rest of the response usable.
    void responseDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasOutput");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<bool>("hasDetails");
        QTest::newRow("id and status only") << QByteArray(R"({"id":"r","status":"queued"})") << true << false << false << false;
        QTest::newRow("missing id") << QByteArray(R"({"status":"queued"})") << false << false << false << false;
        QTest::newRow("status not a string") << QByteArray(R"({"id":"r","status":1})") << false << false << false << false;
        QTest::newRow("not an object") << QByteArray(R"([{"id":"r","status":"queued"}])") << false << false << false << false;
        QTest::newRow("not json") << QByteArray("<html>") << false << false << false << false;
        QTest::newRow("output a string") << QByteArray(R"({"id":"r","status":"s","output":"x"})") << true << false << false << false;
        // A single element that is not an object discards the whole output list, even though the
        // element before it is fine.
        QTest::newRow("output holds a number") << QByteArray(R"({"id":"r","status":"s","output":[{},3]})") << true << false << false << false;
        QTest::newRow("output null") << QByteArray(R"({"id":"r","status":"s","output":null})") << true << false << false << false;
        // Inside an item, fields of the wrong type are tolerated: the item stays and the output
        // counts as present.
        QTest::newRow("odd items still decode") << QByteArray(R"({"id":"r","status":"s","output":[{"type":7,"content":"x","result":1}]})") << true << true << false << false;
        QTest::newRow("error null") << QByteArray(R"({"id":"r","status":"s","error":null})") << true << false << false << false;
        // An error without a message still counts as an error. In the next row the message is
        // there but is a number, and then the error as a whole is treated as absent.
        QTest::newRow("error without message") << QByteArray(R"({"id":"r","status":"s","error":{"code":"x"}})") << true << false << true << false;
        QTest::newRow("error message a number") << QByteArray(R"({"id":"r","status":"s","error":{"message":5}})") << true << false << false << false;
        QTest::newRow("details with reason") << QByteArray(R"({"id":"r","status":"s","incomplete_details":{"reason":"max"}})") << true << false << false << true;
        QTest::newRow("details reason wrong type") << QByteArray(R"({"id":"r","status":"s","incomplete_details":{"reason":[]}})") << true << false << false << false;
    }

    void responseDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(bool, hasOutput);
        QFETCH(bool, hasError);
        QFETCH(bool, hasDetails);
        const auto response = OpenAIResponse::decode(json);
        QCOMPARE(response.has_value(), decodes);
        // Rows that must not decode end here; their remaining columns only fill the table.
        if (!response)
            return;
        QCOMPARE(response->output.has_value(), hasOutput);
        QCOMPARE(response->error.has_value(), hasError);
        QCOMPARE(response->incompleteDetails.has_value(), hasDetails);
    }

    void serviceExamplesDecode()
    {
        const auto generating = OpenAIResponse::decode(example("02-poll-in-progress-image-generating.json"));
        // The && keeps isRunning from being called on an empty optional when the example fails to
        // decode.
        QVERIFY(generating && generating->isRunning());
        QVERIFY(isGeneratingImage(*generating));

        const auto completed = OpenAIResponse::decode(example("03-poll-completed-image-and-text.json"));
        QVERIFY(completed && !completed->isRunning());
        QVERIFY(!isGeneratingImage(*completed));
        const ReplyContent content = replyContent(*completed);
        QCOMPARE(content.text, u"Here is your orange-and-teal checkerboard."_s);
        // Images come back as decoded bytes, not as base64 text, and so compare directly with the
        // picture.
        QCOMPARE(content.images, QList<QByteArray>{png});

        const auto failed = OpenAIResponse::decode(example("04-poll-failed.json"));
        QCOMPARE(failed->error->message, std::optional(u"The model failed to generate a response."_s));
        const auto incomplete = OpenAIResponse::decode(example("05-poll-incomplete-max-output-tokens.json"));
        QCOMPARE(incomplete->incompleteDetails->reason, std::optional(u"max_output_tokens"_s));
    }

    void replyContentJoinsPartsAndRefusals()
    {
        // Walks through each kind of part. "A" is taken, and the refusal gives "B" from its
        // refusal key, not from text. The empty text, the refusal without that key, the reasoning
        // item and the message without content give nothing, then "C" follows. The pieces that are
        // left are joined by blank lines, also across messages, with no extra gaps for the skipped
        // ones.
        const QByteArray json =
            R"({"id":"r","status":"completed","output":[{"type":"reasoning"},)"
            R"({"type":"message","content":[{"type":"output_text","text":"A"},{"type":"refusal","refusal":"B","text":"ignored"},)"
            R"({"type":"output_text","text":""},{"type":"refusal","text":"no refusal key"}]},)"
            R"({"type":"message"},{"type":"message","content":[{"type":"output_text","text":"C"}]}]})";
        const auto response = OpenAIResponse::decode(json);
        QCOMPARE(replyContent(*response).text, u"A\n\nB\n\nC"_s);
        // A response without any output gives empty text; callers need not check for output first.
        QCOMPARE(replyContent(*OpenAIResponse::decode(R"({"id":"r","status":"s"})")).text, QString());
    }

    // The result column is raw JSON that is pasted into the item, so strings carry their own
    // quotes and null has none.
    void imageResults_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("images");
        QTest::addColumn<bool>("generating");
        const QByteArray base64 = png.toBase64();
        QTest::newRow("null result") << QByteArray("null") << 0 << true;
        QTest::newRow("plain base64") << QByteArray("\"" + base64 + "\"") << 1 << false;
        // The doubled backslashes put JSON escapes into the text, so after parsing the base64
        // contains real line breaks. These must be skipped, and the image must still match byte
        // for byte.
        QTest::newRow("line breaks") << QByteArray("\"" + base64.left(20) + "\\n" + base64.mid(20, 30) + "\\r\\n" + base64.mid(50) + "\"") << 1 << false;
        // A result that decodes to no bytes gives no image, yet the call counts as finished. Only
        // a missing or null result means that the image is still being made.
        QTest::newRow("nothing decodable") << QByteArray(R"("***")") << 0 << false;
        QTest::newRow("empty") << QByteArray(R"("")") << 0 << false;
    }

    void imageResults()
    {
        QFETCH(QByteArray, result);
        QFETCH(int, images);
        QFETCH(bool, generating);
        // Only the fixed start goes through singleQuoted; the row's result already has the quotes
        // it needs.
        const auto response = OpenAIResponse::decode(
            singleQuoted("{'id':'r','status':'s','output':[{'type':'image_generation_call','result':") + result + "}]}");
        const ReplyContent content = replyContent(*response);
        QCOMPARE(content.images.size(), images);
        if (images)
            QCOMPARE(content.images.first(), png);
        // The status in this JSON is just "s", so the answer has to come from the item's result
        // and not from the state of the response.
        QCOMPARE(isGeneratingImage(*response), generating);
    }

    void oneUnfinishedImageKeepsGenerating()
    {
        // The first call has a result and the second has no result key at all, which counts as
        // unfinished just like null.
        const QByteArray json = singleQuoted("{'id':'r','status':'in_progress','output':[{'type':'image_generation_call','result':'")
            + png.toBase64() + singleQuoted("'},{'type':'image_generation_call'}]}");
        const auto response = OpenAIResponse::decode(json);
        QVERIFY(isGeneratingImage(*response));
        // The finished image is already available while the other one is still being made.
        QCOMPARE(replyContent(*response).images.size(), 1);
    }

    void modelListSortsStably()
    {
        // Newest first: b and c both have 2 and keep the order they came in, then a without a date
        // and n with null, which rank as oldest and also keep their order.
        const auto ids = decodeModelList(R"({"data":[{"id":"b","created":2},{"id":"a"},{"id":"c","created":2},{"id":"n","created":null}]})");
        QCOMPARE(ids, std::optional(QStringList{u"b"_s, u"c"_s, u"a"_s, u"n"_s}));
        // One bad entry rejects the whole list: an entry without an id, or with a date that is not
        // a number. So does an answer without a data array.
        QVERIFY(!decodeModelList(R"({"data":[{"created":2}]})"));
        QVERIFY(!decodeModelList(R"({"data":[{"id":"a","created":"soon"}]})"));
        QVERIFY(!decodeModelList(R"({"object":"list"})"));
    }

    // Truncated and mutated answers must never crash the decoder or the content queries.
    void decoderSurvivesDamagedInput()
    {
        // A fixed seed gives the same damage on every run, so a failure can be repeated.
        QRandomGenerator random(20261216);
        const QList<QByteArray> seeds{example("02-poll-in-progress-image-generating.json"),
                                      example("03-poll-completed-image-and-text.json"),
                                      example("05-poll-incomplete-max-output-tokens.json"),
                                      example("models-list.json")};
        // Mostly characters with a meaning in JSON, so that edits tend to hit the structure and
        // not just the text inside strings.
        const QByteArray alphabet = "{}[]\",:0123456789.eE+-truefalsnl\\/ abcAZ";
        int decoded = 0;
        for (int round = 0; round < 4000; ++round) {
            QByteArray json = seeds[random.bounded(int(seeds.size()))];
            // About half the rounds are cut short. bounded(n) gives 0 to n - 1, so adding 1 leaves
            // between one byte and the full length, never nothing.
            if (random.bounded(2))
                json.truncate(random.bounded(int(json.size())) + 1);
            // Makes zero to five edits, each replacing a byte, removing up to seven bytes or
            // inserting one. The position is drawn anew each time because the length changes.
            for (int edits = random.bounded(6); edits > 0; --edits) {
                const int at = random.bounded(int(json.size()));
                switch (random.bounded(3)) {
                case 0: json[at] = alphabet[random.bounded(int(alphabet.size()))]; break;
                case 1: json.remove(at, random.bounded(8)); break;
                default: json.insert(at, alphabet[random.bounded(int(alphabet.size()))]);
                }
                // With no bytes left there is no position to draw, so the edits stop. The break
                // leaves only the inner loop, and the empty input still goes to both decoders.
                if (json.isEmpty())
                    break;
            }
            // The content queries need a decoded response, so they run only on damage that the
            // decoder accepted. Their results are dropped: the point is that they return.
            if (const auto response = OpenAIResponse::decode(json)) {
                ++decoded;
                replyContent(*response);
                isGeneratingImage(*response);
            }
            decodeModelList(json);
        }
        QVERIFY(decoded > 0); // some damage leaves a decodable object, so those paths ran too
    }
};

TOVANIR_TEST_MAIN(WireFormatTest)
#include "tst_wireformat.moc"

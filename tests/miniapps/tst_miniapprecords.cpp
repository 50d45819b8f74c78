/*
 * Checks how the mini app records are written to JSON and read back, and which questions are found
 * in a prompt. Round trips go through JsonWriter and JsonReader and compare whole values, with a
 * look at the raw JSON where the exact spelling of keys and ids matters. The decoding tests use
 * handwritten JSON to fix which parts are required and which may be absent or null.
 */
#include "TestEnvironment.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "miniapps/MiniApp.h"
#include "miniapps/Run.h"
#include "miniapps/Template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {
// Malformed text or a top-level array gives an empty object, not an error.
QJsonObject parseObject(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }
} // namespace

class MiniAppRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void questionList_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no markers") << u"Just say hello."_s << QStringList{};
        QTest::newRow("cover letter") << u"Write a cover letter for this job:\n[[[Job posting]]]\nIn this tone:\n[[[Tone]]]"_s
                                      << QStringList{u"Job posting"_s, u"Tone"_s};
        // Titles are trimmed before duplicates are dropped, so the four markers A, A with spaces,
        // B and A give just A and B.
        QTest::newRow("spaces and duplicates keep the first position")
            << u"[[[A]]] [[[ A ]]] [[[B]]] [[[A]]]"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("tabs are trimmed too") << u"[[[\tTone\t]]]"_s << QStringList{u"Tone"_s};
        QTest::newRow("case matters") << u"[[[Tone]]][[[tone]]]"_s << QStringList{u"Tone"_s, u"tone"_s};
        // A title that is empty after trimming is no question.
        QTest::newRow("only spaces") << u"[[[   ]]]"_s << QStringList{};
        QTest::newRow("nothing inside") << u"[[[]]]"_s << QStringList{};
        QTest::newRow("line feed inside") << u"[[[two\nlines]]]"_s << QStringList{};
        // The surplus bracket is plain text on either side: the title is x, neither "[x" nor "x]".
        QTest::newRow("four opening brackets") << u"[[[[x]]]"_s << QStringList{u"x"_s};
        QTest::newRow("four closing brackets") << u"[[[x]]]]"_s << QStringList{u"x"_s};
        // A marker needs three brackets at both ends; here one candidate has two on each side and
        // the other closes with two.
        QTest::newRow("two brackets are text") << u"[[x]] and [[[y]]"_s << QStringList{};
        QTest::newRow("nested brackets are not a marker") << u"[[[a [b] c]]]"_s << QStringList{};
    }

    void questionList()
    {
        QFETCH(QString, prompt);
        QFETCH(QStringList, expected);
        QCOMPARE(questions(prompt), expected);
    }

    void miniAppRoundTripsThroughJson()
    {
        // The quarter second has an exact binary form, so the comparison after the round trip
        // needs no tolerance. The second input has an empty title, which must survive as well.
        const MiniApp app{QUuid::createUuid(), u"Letters"_s, u"Write [[[Tone]]]"_s, {{QUuid::createUuid(), MiniAppInput::Kind::Image, u"Photo"_s}, {QUuid::createUuid(), MiniAppInput::Kind::File, u""_s}}, TimePoint{812345678.25}};
        const QByteArray bytes = JsonWriter::encode(app);
        const QJsonObject json = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(json.value("inputs"_L1).toArray().at(1).toObject().value("kind"_L1).toString(), u"file"_s);
        // QUuid writes lower-case digits, while the saved id is upper case without braces.
        QCOMPARE(json.value("id"_L1).toString(), app.id.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(JsonReader::decode<MiniApp>(bytes), app);
        QCOMPARE(app.imageFieldCount(), 1);
        QCOMPARE(app.fileFieldCount(), 1);
    }

    void anUnknownKindFailsTheField()
    {
        const QJsonObject input = parseObject(R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"photo","title":"x"})");
        QVERIFY(!JsonReader::decode<MiniAppInput>(QJsonDocument(input).toJson()));
        QJsonObject app = parseObject(JsonWriter::encode(MiniApp{QUuid::createUuid(), u"n"_s, u"p"_s, {}, TimePoint{1}}));
        // The app decodes before the bad input is put in, so the failure below can only come from
        // that input.
        QVERIFY(JsonReader::decode<MiniApp>(QJsonDocument(app).toJson()));
        app.insert("inputs"_L1, QJsonArray{input});
        // One undecodable input fails the whole app; it is not silently dropped from the list.
        QVERIFY(!JsonReader::decode<MiniApp>(QJsonDocument(app).toJson()));
    }

    void runRoundTripsWithFilesKeyedByUpperCaseIds()
    {
        const QUuid field = QUuid::createUuid();
        Run run;
        // The spaces and the line feed must be saved as typed. Trimming an answer belongs to
        // building the instructions, not to storage.
        run.answers.insert(u"Tone"_s, u"  warm\n"_s);
        // Escapes in both the question and its answer.
        run.answers.insert(u"Say \"hi\"?"_s, u"\"hello\"\t🙂"_s);
        // One file carries its text and the other a stored blob, so both forms of content take
        // part in the round trip.
        run.files.insert(field, {{QUuid::createUuid(), u"notes.md"_s, u"text/markdown"_s, std::nullopt, u"# hi"_s}, {QUuid::createUuid(), u"a.pdf"_s, u"application/pdf"_s, StoredFile{u"6F9619FF-8B86-D011-B42D-00C04FC964FF.pdf"_s, u"application/pdf"_s}, std::nullopt}});
        run.result = Message::pendingReply();
        const QByteArray bytes = JsonWriter::encode(run);
        QVERIFY(parseObject(bytes).value("files"_L1).toObject().contains(field.toString(QUuid::WithoutBraces).toUpper()));
        QCOMPARE(JsonReader::decode<Run>(bytes), run);
        // Only the PDF has a blob. The Markdown file holds its content as text and adds nothing to
        // this list.
        QCOMPARE(run.allStoredFiles(), (QList<StoredFile>{{u"6F9619FF-8B86-D011-B42D-00C04FC964FF.pdf"_s, u"application/pdf"_s}}));
    }

    void runDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        // Both answers and files must be present, even when empty, whereas the result may be left
        // out or null.
        QTest::newRow("empty run") << QByteArray(R"({"answers":{},"files":{}})") << true;
        QTest::newRow("null result is no result") << QByteArray(R"({"answers":{},"files":{},"result":null})") << true;
        QTest::newRow("no answers") << QByteArray(R"({"files":{}})") << false;
        QTest::newRow("no files") << QByteArray(R"({"answers":{}})") << false;
        QTest::newRow("field id not a uuid") << QByteArray(R"({"answers":{},"files":{"x":[]}})") << false;
        QTest::newRow("answer not a string") << QByteArray(R"({"answers":{"a":1},"files":{}})") << false;
        // A result that cannot be decoded fails the whole run instead of being treated as no
        // result.
        QTest::newRow("bad result") << QByteArray(R"({"answers":{},"files":{},"result":{"role":"robot"}})") << false;
        // Null for both stored and text is accepted, leaving a picked file with no content.
        QTest::newRow("picked file without content keys")
            << QByteArray(R"({"answers":{},"files":{"6F9619FF-8B86-D011-B42D-00C04FC964FF":[)"
                          R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"a","mimeType":"b","stored":null,"text":null}]}})")
            << true;
    }

    void runDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        const std::optional<Run> run = JsonReader::decode<Run>(json);
        QCOMPARE(run.has_value(), decodes);
        // None of the rows that decode has a result, so an explicit null must read the same as a
        // missing key.
        if (run)
            QVERIFY(!run->result);
    }

    // Empty optionals are left out of the JSON altogether, not written as null, and the missing
    // keys read back as empty optionals.
    void pickedFileWithoutContentEncodesNeitherKey()
    {
        const PickedFile file{QUuid::createUuid(), u"a"_s, u"b"_s, std::nullopt, std::nullopt};
        const QByteArray bytes = JsonWriter::encode(file);
        const QJsonObject json = parseObject(bytes);
        QVERIFY(!json.contains("stored"_L1) && !json.contains("text"_L1));
        QCOMPARE(JsonReader::decode<PickedFile>(bytes), file);
    }
};

TOVANIR_TEST_MAIN(MiniAppRecordsTest)
#include "tst_miniapprecords.moc"

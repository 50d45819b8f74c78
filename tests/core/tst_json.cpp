/*
 * Holds the JSON writer and reader to the standard and to Qt's own JSON code. Text, numbers and
 * data URLs go through JsonWriter and are read back by JsonReader, by QJsonDocument or by both, so
 * that a mistake shared by writer and reader would still show. Other cases give the reader
 * handwritten input, well-formed or broken, and check its rule that a failure is final. The last
 * ones cover SharedBytes, through which a file's bytes reach a data URL.
 */
#include "TestEnvironment.h"
#include "core/JsonReader.h"
#include "core/JsonWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Reads one value of any kind and reports whether the whole input was well-formed JSON.
bool wellFormed(const QByteArray &json)
{
    JsonReader reader(json);
    reader.skip();
    // False after a failure as well as when input is left over, so this one check covers both
    // broken values and a second value. White space after the value is allowed.
    return reader.atEnd();
}

} // namespace

class JsonTest : public QObject
{
    Q_OBJECT
private slots:
    void stringsReadBackByQtAndByTheReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("quote and backslash") << u"say \"hi\" \\ C:\\temp"_s;
        QTest::newRow("named controls") << u"\b\f\n\r\t"_s;
        QTest::newRow("other controls") << QString::fromLatin1("\x01\x1f\x7f");
        QTest::newRow("two-byte UTF-8") << u"émigré"_s;
        QTest::newRow("three-byte UTF-8") << u"日本語 €"_s;
        QTest::newRow("surrogate pair") << u"🙂 and 𝄞"_s;
        QTest::newRow("markup") << u"</script><b>&amp;"_s;
        // Text runs between escapes are widened sixteen bytes at a time up to the first byte
        // that is not ASCII, wherever it falls.
        QTest::newRow("long lines") << u"A first line longer than a block.\nAnd a second one, as long.\n"_s;
        // The first sixteen bytes are plain ASCII and the accent comes later, so a whole block is
        // widened before the slower path is needed.
        QTest::newRow("accent after a block") << u"Sixteen bytes ok and then é\nnext"_s;
        // Fifteen ASCII bytes put the two bytes of the accented letter at positions 15 and 16 of
        // the text, one on either side of the block's end.
        QTest::newRow("character across a block's end") << u"fifteen bytes..é and more text after it\n"_s;
        QTest::newRow("escape last in a block") << u"fifteen bytes..\"quoted\" and a back\\slash 𝄞\n"_s;
        QTest::newRow("accent first, then a long run") << u"日本語 then plain ASCII for a while\n\t🙂 and the end"_s;
    }

    void stringsReadBackByQtAndByTheReader()
    {
        QFETCH(QString, text);
        // The array is there for QJsonDocument, whose root is an array or an object, never a bare
        // string.
        const QByteArray json = JsonWriter().beginArray().string(text).endArray().take();
        QVERIFY(json.isValidUtf8());
        QCOMPARE(QJsonDocument::fromJson(json).array(), QJsonArray{text});
        JsonReader reader(json);
        QVERIFY(reader.beginArray() && reader.nextElement());
        QCOMPARE(reader.string(), std::optional(text));
        // nextElement() has to be called once more after the last element: it returns false and
        // consumes the closing bracket, without which atEnd() would not hold.
        QVERIFY(!reader.nextElement());
        QVERIFY(reader.atEnd());
    }

    // A QString may hold half of a surrogate pair, but UTF-8 has no valid form for it. The writer
    // puts U+FFFD in its place and keeps the letters on both sides.
    void aLoneSurrogateIsWrittenAsTheReplacementCharacter()
    {
        const QString lone = u"a"_s + QChar(0xD800) + u"b"_s;
        const QByteArray json = JsonWriter().string(lone).take();
        QVERIFY(json.isValidUtf8());
        QCOMPARE(JsonReader(json).string(), std::optional(u"a\uFFFDb"_s));
    }

    void escapesAreResolved_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("unicode escape") << QByteArray("\"caf\\u00e9\"") << u"café"_s;
        // The two escapes make one character: 0xD83D gives 0x3D as the upper ten bits and 0xDE42
        // gives 0x242 as the lower, and with 0x10000 added that is U+1F642.
        QTest::newRow("escaped pair") << QByteArray("\"\\ud83d\\ude42!\"") << u"🙂!"_s;
        QTest::newRow("lone high surrogate") << QByteArray("\"\\ud800x\"") << u"\uFFFDx"_s;
        QTest::newRow("solidus") << QByteArray("\"a\\/b\"") << u"a/b"_s;
        QTest::newRow("quote at the end") << QByteArray("\"end\\\"\"") << u"end\""_s;
        QTest::newRow("raw UTF-8") << QByteArray("\"\xC3\xA9\"") << u"é"_s;
        QTest::newRow("escaped pair after a block") << QByteArray("\"fifteen bytes..\\ud83d\\ude42 and on\"") << u"fifteen bytes..🙂 and on"_s;
        // After a high surrogate the reader looks for a second unicode escape. Finding another
        // kind, it must write U+FFFD and still read that escape as a line break.
        QTest::newRow("high surrogate before another escape") << QByteArray("\"\\ud83d\\n\"") << u"\uFFFD\n"_s;
        // After the opening quote come fourteen letters and spaces, the closing quote and a space:
        // exactly sixteen bytes. The string must end at the quote although the block goes on past
        // it.
        QTest::newRow("quote ending a block") << QByteArray("\"fourteen bytes\" ") << u"fourteen bytes"_s;
    }

    void escapesAreResolved()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        JsonReader reader(json);
        QCOMPARE(reader.string(), std::optional(text));
        QVERIFY(reader.atEnd());
    }

    // The input is a raw C++ literal, so its backslashes reach the reader as JSON escapes.
    void stringsOfOneDocumentReadInTurn()
    {
        // Each string is decoded in the same room; a short one after a long one keeps no tail.
        JsonReader reader(R"(["a long first string that spans blocks\n\tand lines é", "x", "", "caf\u00e9"])");
        QVERIFY(reader.beginArray());
        for (const QString &expected : {u"a long first string that spans blocks\n\tand lines é"_s, u"x"_s, QString(), u"café"_s}) {
            QVERIFY(reader.nextElement());
            QCOMPARE(reader.string(), std::optional(expected));
        }
        QVERIFY(!reader.nextElement());
        QVERIFY(reader.atEnd());
    }

    // Most broken rows differ from valid JSON in one detail, so a failing row names the rule that
    // was missed.
    void wellFormedness_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty array") << QByteArray("[]") << true;
        QTest::newRow("every kind, spaced")
            << QByteArray(" [ 1 , -0.5e+3 , true , false , null , \"x\" , { \"k\" : [ ] , \"\" : {} } ]\n") << true;
        QTest::newRow("bare number") << QByteArray("123") << true;
        QTest::newRow("nothing") << QByteArray("") << false;
        QTest::newRow("unclosed array") << QByteArray("[1") << false;
        QTest::newRow("trailing comma in array") << QByteArray("[1,]") << false;
        QTest::newRow("leading comma") << QByteArray("[,1]") << false;
        QTest::newRow("missing comma") << QByteArray("[1 2]") << false;
        QTest::newRow("trailing comma in object") << QByteArray(R"({"a":1,})") << false;
        QTest::newRow("missing colon") << QByteArray(R"({"a" 1})") << false;
        QTest::newRow("unquoted key") << QByteArray("{a:1}") << false;
        QTest::newRow("mismatched bracket") << QByteArray("[1}") << false;
        QTest::newRow("leading zero") << QByteArray("01") << false;
        QTest::newRow("bare point") << QByteArray("1.") << false;
        QTest::newRow("no integer part") << QByteArray(".5") << false;
        QTest::newRow("empty exponent") << QByteArray("1e") << false;
        QTest::newRow("plus sign") << QByteArray("+1") << false;
        // Correct by the grammar, but beyond the largest double, about 1.8e308. The reader refuses
        // it rather than turning it into infinity.
        QTest::newRow("number beyond a double") << QByteArray("[1E+400]") << false;
        QTest::newRow("cut word") << QByteArray("tru") << false;
        QTest::newRow("unterminated string") << QByteArray("\"abc") << false;
        QTest::newRow("unknown escape") << QByteArray("\"\\x41\"") << false;
        QTest::newRow("short unicode escape") << QByteArray("\"\\u12\"") << false;
        QTest::newRow("raw newline in string") << QByteArray("\"a\nb\"") << false;
        // Twenty bytes of text put the control character in the second block of sixteen, past the
        // point where a check of the first block would see it.
        QTest::newRow("control character after a block") << QByteArray("\"twenty bytes of text\x01\"") << false;
        QTest::newRow("backslash at the end") << QByteArray("\"abc\\") << false;
        QTest::newRow("unicode escape cut at the end") << QByteArray("\"\\u00e") << false;
        QTest::newRow("invalid UTF-8") << QByteArray("\"\xFF\"") << false;
        QTest::newRow("second value") << QByteArray("[1] 2") << false;
        // The brackets balance, so depth is the sole reason to refuse it. A reader that recursed
        // without a limit could run out of stack here.
        QTest::newRow("nested too deep") << QByteArray(100000, '[') + QByteArray(100000, ']') << false;
    }

    void wellFormedness()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QCOMPARE(wellFormed(json), valid);
    }

    // Asking for the wrong kind puts the reader in a failed state for good. A caller can thus read
    // a whole structure and check for failure once at the end.
    void aValueOfAnotherKindFailsTheReader()
    {
        JsonReader reader(R"([1,"two"])");
        QVERIFY(reader.beginArray() && reader.nextElement());
        QVERIFY(!reader.string());
        QVERIFY(reader.failed());
        // A failed reader gives nothing more, even where the input would fit.
        QVERIFY(!reader.nextElement());
        QVERIFY(!reader.string());
        QVERIFY(!reader.atEnd());
    }

    void numbersReadBackExactly_data()
    {
        QTest::addColumn<double>("value");
        // Includes the largest finite double and 2^52 + 1, which is wrong by one if the writer
        // drops its last digit.
        for (const double value : {0.0, 1.0, -2.5, 0.1, 787654321.123456789, 1e-300, 1.7976931348623157e308, 4503599627370497.0})
            QTest::newRow(QByteArray::number(value, 'g', 17).constData()) << value;
    }

    void numbersReadBackExactly()
    {
        QFETCH(double, value);
        const QByteArray json = JsonWriter().number(value).take();
        // Compared for exact equality, not within a tolerance: the written digits must lead back
        // to the same double.
        QCOMPARE(JsonReader(json).number(), std::optional(value));
        QCOMPARE(QJsonDocument::fromJson('[' + json + ']').array().first().toDouble(), value);
    }

    // JSON has no notation for infinity or NaN, and writing one would make the whole document
    // unreadable.
    void aNumberJsonCannotHoldIsWrittenAsNull()
    {
        QCOMPARE(JsonWriter().number(qInf()).take(), QByteArray("null"));
        QCOMPARE(JsonWriter().number(qQNaN()).take(), QByteArray("null"));
    }

    void objectsAndCommasAreWrittenInOrder()
    {
        JsonWriter json;
        // Puts values after an empty array, after a number and inside a nested array, the places
        // where a comma could be missing or doubled. The key with quotes in it shows that keys are
        // escaped like strings.
        json.beginObject().key("a"_L1).beginArray().endArray().key(u"b \"c\""_s).number(1).key("d"_L1).beginArray().boolean(true).null().beginObject().endObject().endArray().endObject();
        QCOMPARE(json.take(), QByteArray("{\"a\":[],\"b \\\"c\\\"\":1,\"d\":[true,null,{}]}"));
    }

    void dataURLsMatchQtsBase64_data()
    {
        // Sizes 0 to 7 go through the three kinds of padding: one byte left over ends in two
        // equals signs, two in one, none in no sign. Three bytes of 0xFB encode as "+/v7", which
        // contains both symbols that differ in the URL variant of Base64.
        QTest::addColumn<QByteArray>("bytes");
        for (int size = 0; size <= 7; ++size)
            QTest::addRow("%d bytes", size) << QByteArray(size, '\xFB');
        // Where whole blocks of 24 bytes end and the rest is written three bytes at a time,
        // with every position holding a different byte.
        for (int size : {27, 28, 29, 30, 51, 52, 53, 54}) {
            // 27 is one block of 24 and 3 bytes more, 54 is two blocks and 6 more. Multiplying by
            // an odd number keeps the bytes distinct over so short a length, so a swapped position
            // shows.
            QByteArray bytes(size, Qt::Uninitialized);
            for (int i = 0; i < size; ++i)
                bytes[i] = char(i * 37 + 11);
            QTest::addRow("%d distinct bytes", size) << bytes;
        }
        // Long enough for many blocks, and two bytes over a multiple of three (3 x 33,333 + 2), so
        // it ends with padding.
        QByteArray random(100001, Qt::Uninitialized);
        for (char &byte : random)
            byte = char(QRandomGenerator::global()->bounded(256));
        QTest::newRow("random") << random;
    }

    void dataURLsMatchQtsBase64()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray expected = "data:image/png;base64," + bytes.toBase64();
        QCOMPARE(JsonWriter().dataURL(bytes, u"image/png").take(), "\"" + expected + "\"");
        // The 9 is the length of "image/png". The result leaves out the quotes: for 4 bytes it is
        // 5 + 9 + 8 for the prefix and 8 for the Base64, 30 in all.
        QCOMPARE(JsonWriter::dataURLSize(bytes.size(), 9), expected.size());

        // The same bytes read from a file, as a request reads a photo.
        QTemporaryDir folder;
        QFile file(folder.filePath(u"photo"_s));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing flushes what QFile still buffers; without it the file could be opened below
        // before its bytes are there.
        file.close();
        const std::optional<SharedBytes> opened = SharedBytes::openFile(file.fileName());
        QVERIFY(opened);
        QCOMPARE(JsonWriter().dataURL(*opened, u"image/png").take(), "\"" + expected + "\"");
    }

    void aFileCutShortAfterOpeningIsNotSent()
    {
        QTemporaryDir folder;
        QFile file(folder.filePath(u"photo"_s));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1000, 'x')) == 1000);
        file.close();
        const std::optional<SharedBytes> opened = SharedBytes::openFile(file.fileName());
        QVERIFY(opened);
        // The file shrinks after SharedBytes has opened it at 1000 bytes, as when another program
        // rewrites a photo while a request is being built.
        QVERIFY(file.resize(10));
        // Must throw, so that no request goes out with part of a photo, or with fewer bytes than
        // its size was worked out for.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, JsonWriter().dataURL(*opened, u"image/png"));
    }

    void onlyARegularFileIsOpened_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << u"/nonexistent/photo"_s;
        // Linux lets a folder be opened for reading, so a successful open alone doesn't prove that
        // there is a file to read.
        QTest::newRow("folder") << QDir::tempPath();
        QTest::newRow("device") << u"/dev/zero"_s;
    }

    void onlyARegularFileIsOpened()
    {
        QFETCH(QString, path);
        QString error;
        // The error text has to be filled in for each kind of refusal, since callers show it to
        // explain what went wrong.
        QVERIFY(!SharedBytes::openFile(path, &error));
        QVERIFY(!error.isEmpty());
    }
};

TOVANIR_TEST_MAIN(JsonTest)
#include "tst_json.moc"

/*
 * Feeds byte strings to formatRawJSON() and compares the indented text it returns for display.
 * Each test is a pair: the _data function fills a table and Qt Test calls the other function once
 * per row. The first pair covers layout, key order, numbers, escapes and input that isn't JSON,
 * which comes back as plain text. The second wraps a string in a small nested document and formats
 * it with shortening on and off.
 */
#include "TestEnvironment.h"
#include "miniapps/RawJSON.h"

using namespace Qt::StringLiterals;

namespace {

// Empty arrays nested the given number of levels deep, as the formatter writes them.
QString formattedNesting(int levels)
{
    QString text;
    // The outermost bracket starts the text without a newline; deeper ones get a new line and four
    // spaces per level. For two levels the whole result is "[", "\n    [", "\n    ]" and "\n]".
    for (int level = 0; level < levels; ++level)
        text += (level ? u"\n"_s + QString(4 * level, u' ') : QString()) + u'[';
    // Closing starts at the deepest level, and an empty array still puts its bracket on a line of
    // its own.
    for (int level = levels - 1; level >= 0; --level)
        text += u'\n' + QString(4 * level, u' ') + u']';
    return text;
}

} // namespace

class RawJSONTest : public QObject
{
    Q_OBJECT

private slots:
    void formatting_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shorten");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keys sorted at every level")
            << QByteArray(R"({"b":1,"a":{"d":true,"c":null}})") << false
            << u"{\n    \"a\": {\n        \"c\": null,\n        \"d\": true\n    },\n    \"b\": 1\n}"_s;
        QTest::newRow("slashes not escaped") << QByteArray(R"({"url":"https:\/\/x.test/a"})") << false
                                             << u"{\n    \"url\": \"https://x.test/a\"\n}"_s;
        QTest::newRow("top-level string") << QByteArray(R"( "a/b" )") << true << u"\"a/b\""_s;
        QTest::newRow("top-level number") << QByteArray("42") << true << u"42"_s;
        QTest::newRow("top-level null") << QByteArray("null") << false << u"null"_s;
        // A single scalar is a document, but two with a comma are not, so the input is returned
        // unchanged.
        QTest::newRow("two scalars are not JSON") << QByteArray("1,2") << true << u"1,2"_s;
        // The byte ff can't occur in UTF-8 and shows up as the replacement character U+FFFD.
        QTest::newRow("invalid JSON comes back as text") << QByteArray("{\"a\": \xff") << true << u"{\"a\": \uFFFD"_s;
        QTest::newRow("empty input") << QByteArray() << true << QString();
        QTest::newRow("non-ASCII kept") << QByteArray(R"(["caf\u00e9 \u2014"])") << true << u"[\n    \"caf\u00e9 \u2014\"\n]"_s;
        QTest::newRow("empty containers") << QByteArray(R"({"a":{},"b":[]})") << false
                                          << u"{\n    \"a\": {\n    },\n    \"b\": [\n    ]\n}"_s;
        QTest::newRow("a repeated name keeps its last value") << QByteArray(R"({"b":1,"a":2,"b":3})") << false
                                                              << u"{\n    \"a\": 2,\n    \"b\": 3\n}"_s;
        // The emoji U+1F600 begins with the UTF-16 unit d83d, which is below e000. Comparing code
        // units would put it before U+E000; comparing code points puts it last.
        QTest::newRow("names sorted by code point") << QByteArray(R"({"\ud83d\ude00":1,"\ue000":2,"z":3})") << false
                                                    << u"{\n    \"z\": 3,\n    \"\ue000\": 2,\n    \"\U0001F600\": 1\n}"_s;
        // 9007199254740993 is 2^53 + 1, which a double can't hold, so integers that fit in 64 bits
        // must keep their digits. 12345678901234567890 doesn't fit in a signed one and goes
        // through a double: 17 digits survive and zeros fill the rest.
        QTest::newRow("numbers") << QByteArray("[-0,1.0,1E2,0.1,-2.5e-3,9007199254740993,12345678901234567890,1.5e300]") << false
                                 << u"[\n    0,\n    1,\n    100,\n    0.1,\n    -0.0025,\n    9007199254740993,\n"
                                    "    12345678901234567000,\n    1.5e+300\n]"_s;
        // The first value becomes a whole double within the signed 64-bit range, so all its digits
        // are written. The limit is about 9.22e18: 9.2e18 is below it and is written out, 9.3e18
        // is above it and keeps an exponent.
        QTest::newRow("whole numbers past 2^53 written as Qt writes them")
            << QByteArray("[666666666666666666.66,9.2e18,9.3e18,1e19]") << false
            << u"[\n    666666666666666624,\n    9200000000000000000,\n    9.3e+18,\n    1e+19\n]"_s;
        // A double ends near 1.8e308, so this can't be held and the input comes back as text.
        QTest::newRow("a number beyond a double is not JSON we can show") << QByteArray("[1e400]") << false << u"[1e400]"_s;
        QTest::newRow("escapes in their shortest form") << QByteArray("[\"\\u0041\\/\\u00e9\\ud83d\\ude00\\u0001\\b\\\"\"]") << false
                                                        << u"[\n    \"A/\u00e9\U0001F600\\u0001\\b\\\"\"\n]"_s;
        // Half a surrogate pair is no character and has no UTF-8 form, so it can only be shown as
        // its escape.
        QTest::newRow("a lone surrogate keeps its escape") << QByteArray(R"(["a\ud800"])") << false
                                                           << u"[\n    \"a\\ud800\"\n]"_s;
        QTest::newRow("an unknown escape is not JSON") << QByteArray(R"(["a\x"])") << false << u"[\"a\\x\"]"_s;
        // JSON allows characters below U+0020 in a string only as escapes.
        QTest::newRow("a raw control character is not JSON") << QByteArray("[\"a\tb\"]") << false << u"[\"a\tb\"]"_s;
        // This row and the next pin the nesting limit from both sides: 1024 levels are formatted,
        // 1025 count as unreadable.
        const QByteArray deepest = QByteArray(1024, '[') + QByteArray(1024, ']');
        QTest::newRow("1024 levels are formatted") << deepest << false << formattedNesting(1024);
        const QByteArray tooDeep = QByteArray(1025, '[') + QByteArray(1025, ']');
        QTest::newRow("1025 levels stay text") << tooDeep << false << QString::fromLatin1(tooDeep);
    }

    void formatting()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shorten);
        QFETCH(QString, expected);
        QCOMPARE(formatRawJSON(bytes, shorten), expected);
    }

    void shortening_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        const QString base64 = QString(1'000'000, u'A');
        const QString dataUrl = u"data:image/jpeg;base64,"_s + QString(300, u'Q');
        // A cut string shows its first 32 characters, an ellipsis and its full length.
        QTest::newRow("base64 image") << base64 << u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\u2026 1000000 characters"_s;
        // The prefix has 23 characters and counts towards the 32 kept, leaving room for 9 of the
        // Q's; the total is 23 + 300 = 323.
        QTest::newRow("data URL keeps its prefix") << dataUrl << u"data:image/jpeg;base64,QQQQQQQQQ\u2026 323 characters"_s;
        QTest::newRow("exactly 200 stays") << QString(200, u'x') << QString(200, u'x');
        QTest::newRow("201 is cut") << QString(201, u'x') << QString(32, u'x') + u"\u2026 201 characters"_s;
        // 125 + 1 + 124 makes 250, past the limit of 200, but one whitespace character is enough
        // to keep the string whole.
        const QString withSpace = QString(125, u'x') + u' ' + QString(124, u'x');
        QTest::newRow("250 with one space stays") << withSpace << withSpace;
        const QString withNoBreakSpace = QString(125, u'x') + u'\u00a0' + QString(124, u'x');
        QTest::newRow("unicode whitespace counts") << withNoBreakSpace << withNoBreakSpace;
        // The emoji takes two code units, so the string has 202 units but 201 characters. The cut
        // keeps the emoji and 31 x's, which is 32 characters.
        const QString emoji = QString(201, u'x').replace(0, 1, u"\U0001F600"_s);
        QTest::newRow("characters, not code units") << emoji
                                                    << u"\U0001F600"_s + QString(31, u'x') + u"\u2026 201 characters"_s;
        // Each e with its combining accent is two code units but one character: 300 units count as
        // 150, which is under the limit.
        const QString accents = QString(150, u'e').replace(u"e"_s, u"e\u0301"_s);
        QTest::newRow("combined characters count once") << accents << accents;
    }

    void shortening()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        // The value sits in an object inside an array inside an object, so shortening has to reach
        // nested strings to pass.
        const QByteArray document = "{\"list\":[{\"result\":\"" + value.toUtf8() + "\"}],\"n\":1}";
        const QString expected = u"{\n    \"list\": [\n        {\n            \"result\": \"%1\"\n        }\n    ],\n    \"n\": 1\n}"_s;
        QCOMPARE(formatRawJSON(document, true), expected.arg(shown));
        // The same bytes with shortening off must show the value in full, whatever its length.
        QCOMPARE(formatRawJSON(document, false), expected.arg(value));
    }
};

TOVANIR_TEST_MAIN(RawJSONTest)
#include "tst_rawjson.moc"

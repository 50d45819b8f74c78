#include "TestEnvironment.h"
#include "miniapps/RawJSON.h"

using namespace Qt::StringLiterals;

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
        QTest::newRow("two scalars are not JSON") << QByteArray("1,2") << true << u"1,2"_s;
        QTest::newRow("invalid JSON comes back as text") << QByteArray("{\"a\": \xff") << true << u"{\"a\": \uFFFD"_s;
        QTest::newRow("empty input") << QByteArray() << true << QString();
        QTest::newRow("non-ASCII kept") << QByteArray(R"(["caf\u00e9 \u2014"])") << true << u"[\n    \"caf\u00e9 \u2014\"\n]"_s;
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
        QTest::newRow("base64 image") << base64 << u"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\u2026 1000000 characters"_s;
        QTest::newRow("data URL keeps its prefix") << dataUrl << u"data:image/jpeg;base64,QQQQQQQQQ\u2026 323 characters"_s;
        QTest::newRow("exactly 200 stays") << QString(200, u'x') << QString(200, u'x');
        QTest::newRow("201 is cut") << QString(201, u'x') << QString(32, u'x') + u"\u2026 201 characters"_s;
        const QString withSpace = QString(125, u'x') + u' ' + QString(124, u'x');
        QTest::newRow("250 with one space stays") << withSpace << withSpace;
        const QString withNoBreakSpace = QString(125, u'x') + u'\u00a0' + QString(124, u'x');
        QTest::newRow("unicode whitespace counts") << withNoBreakSpace << withNoBreakSpace;
        const QString emoji = QString(201, u'x').replace(0, 1, u"\U0001F600"_s);
        QTest::newRow("characters, not code units") << emoji
                                                    << u"\U0001F600"_s + QString(31, u'x') + u"\u2026 201 characters"_s;
        const QString accents = QString(150, u'e').replace(u"e"_s, u"e\u0301"_s);
        QTest::newRow("combined characters count once") << accents << accents;
    }

    void shortening()
    {
        QFETCH(QString, value);
        QFETCH(QString, shown);
        const QByteArray document = "{\"list\":[{\"result\":\"" + value.toUtf8() + "\"}],\"n\":1}";
        const QString expected = u"{\n    \"list\": [\n        {\n            \"result\": \"%1\"\n        }\n    ],\n    \"n\": 1\n}"_s;
        QCOMPARE(formatRawJSON(document, true), expected.arg(shown));
        QCOMPARE(formatRawJSON(document, false), expected.arg(value));
    }
};

TOVANIR_TEST_MAIN(RawJSONTest)
#include "tst_rawjson.moc"

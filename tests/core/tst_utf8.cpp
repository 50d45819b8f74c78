/*
 * Compares appendUtf8 with QString::toUtf8 on named rows and on random mixtures, and then checks
 * that it appends to an array that already holds text. Small helpers build runs of a repeated
 * piece and encode into an empty array. Expected bytes come from Qt at run time, except in the
 * append test, where they are spelled out.
 */
#include "core/Utf8.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString repeated(QStringView unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

QByteArray encoded(QStringView text)
{
    QByteArray bytes;
    appendUtf8(bytes, text);
    return bytes;
}

} // namespace

// The terminal's UTF-8 encoder, held to Qt's own byte for byte.
class Utf8Test : public QObject
{
    Q_OBJECT

private slots:
    void matchesQt_data()
    {
        QTest::addColumn<QString>("text");
        // One UTF-16 unit that becomes three bytes, e2 94 80. The face below is a surrogate pair,
        // two units that become four bytes.
        const QString rule = u"\u2500"_s;
        const QString face = u"\U0001F600"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("short ASCII") << u"You"_s;
        QTest::newRow("long ASCII") << u"git push --force-with-lease, never plain --force\n"_s;
        QTest::newRow("one of each width") << u"a\u00e9\u20ac\U0001F600z"_s;
        // One byte ends at 7f, two bytes at 7ff, three at ffff. d7ff and e000 lie on either side
        // of the surrogates and are ordinary three-byte characters.
        QTest::newRow("edges of each width") << u"\u007f\u0080\u07ff\u0800\ud7ff\ue000\ufffd\uffff"_s;
        // 7, 8, 9 and 15, 16, 17 end a run just before, at and just after a multiple of eight
        // units.
        for (int length : {1, 2, 7, 8, 9, 15, 16, 17, 80})
            QTest::addRow("rule of %d between text", length) << u"| "_s + repeated(rule, length) + u" |\n"_s;
        QTest::newRow("rule at the end") << u"Heading\n"_s + repeated(rule, 23);
        QTest::newRow("run of two-byte characters") << repeated(u"\u00e9", 19) + u"."_s;
        QTest::newRow("run of surrogate pairs") << repeated(face, 11);
        QTest::newRow("runs of different characters") << repeated(rule, 9) + repeated(u"\u2502", 9) + rule;
        QTest::newRow("non-ASCII after ASCII of several lengths") << u"abcdefg\u2022 abcdefghijklmnopq\u2022 abcdefghijklmno\u2022"_s;
        QTest::newRow("lone high surrogate at the end") << u"abcdefghij"_s + QChar(0xd83d);
        QTest::newRow("lone high surrogate before text") << QString(QChar(0xd83d)) + u"abcdefghij"_s;
        QTest::newRow("lone low surrogate") << u"ab"_s + QChar(0xde00) + u"cd"_s;
        // The first unit is unpaired because another high surrogate follows it; the second still
        // has to join its low half.
        QTest::newRow("high surrogate before a pair") << QString(QChar(0xd83d)) + face;
        QTest::newRow("run of lone surrogates") << repeated(QString(QChar(0xdc00)), 12);
        // Eight of the nine high surrogates stay alone, and the ninth pairs with the low one.
        QTest::newRow("run of high surrogates before a low") << repeated(QString(QChar(0xd83d)), 9) + QChar(0xde00);
    }

    void matchesQt()
    {
        QFETCH(QString, text);
        QCOMPARE(encoded(text), text.toUtf8());
    }

    void mixedTextMatchesQt()
    {
        // Pieces that meet every path: ASCII of every length, each width, runs across the
        // eight-unit steps, surrogates paired and not.
        const QStringList pieces = {u"a"_s, u"text "_s, u"\n"_s, u"\u00e9"_s, u"\u2500"_s, u"\u2502"_s,
                                    u"\U0001F600"_s, QString(QChar(0xd83d)), QString(QChar(0xde00)), u"\uffff"_s};
        // The fixed seed gives the same 3000 texts on each run, so a failure can be repeated.
        QRandomGenerator random(20261217);
        for (int round = 0; round < 3000; ++round) {
            QString text;
            // The upper bound is exclusive: 0 to 11 pieces, so empty texts occur too, each piece
            // repeated 1 to 19 times.
            const int count = int(random.bounded(12));
            for (int i = 0; i < count; ++i)
                text += repeated(pieces[random.bounded(int(pieces.size()))], int(random.bounded(1, 20)));
            QCOMPARE(encoded(text), text.toUtf8());
        }
    }

    void appendsAfterWhatIsThere()
    {
        QByteArray bytes = "You\n";
        appendUtf8(bytes, u"\u2500\u2500 caf\u00e9"_s);
        QCOMPARE(bytes, QByteArray("You\n\xe2\x94\x80\xe2\x94\x80 caf\xc3\xa9"));
    }
};

QTEST_APPLESS_MAIN(Utf8Test)
#include "tst_utf8.moc"

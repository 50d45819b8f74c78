/*
 * Checks the code highlighter by running real snippets through it and looking at the spans that
 * come back, then checks the colours given to span kinds. The highlighter answers through a
 * future, so the tests go through one helper that waits for the result, and a second helper finds
 * the kind at a chosen token. The highlighting tests cover languages, labels that select none, and
 * span positions after escaped characters. The colour test calls the style lookup directly and
 * needs no highlighting.
 */
#include "TestEnvironment.h"
#include "highlighting/CodeHighlighter.h"
#include "highlighting/CodeStyle.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Makes the asynchronous call synchronous for the tests. qWaitFor keeps processing events while it
// polls; blocking on the future instead would stop the event loop that finishes it. After 30
// seconds without an answer the whole run aborts, so result() is reached only with a finished
// future.
CodeSpans highlighted(const QString &code, const QString &label)
{
    QFuture<CodeSpans> future = CodeHighlighter::highlight(code, label);
    // The future ends on the main thread, through its event loop.
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, 30'000))
        qFatal("the highlighter did not answer");
    return future.result();
}

// The kind of the span over the first character of `token` in the code; empty when plain.
QString kindAt(const CodeSpans &spans, const QString &code, const QString &token)
{
    // Only the first occurrence counts, so a token must not appear earlier in its snippet in
    // another role.
    const qsizetype at = code.indexOf(token);
    for (const CodeSpan &span : spans) {
        // The range is half open: a span with start 4 and length 3 covers 4, 5 and 6, and position
        // 7 belongs to whatever follows.
        if (span.start <= at && at < span.start + span.length)
            return span.kind;
    }
    return QString();
}
} // namespace

class CodeHighlighterTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a label, a snippet, a token in it and the kind expected at the token's first
    // character. The labels vary on purpose: short forms such as "rs" and "js", upper case as in
    // "C#", and one with more words after the language.
    void languagesByTheirLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("kind");
        QTest::newRow("C") << u"c"_s << u"int main(void) { return 0; }"_s << u"return"_s << u"keyword"_s;
        QTest::newRow("C++") << u"c++"_s << u"template <class T> T f();"_s << u"template"_s << u"keyword"_s;
        QTest::newRow("C#") << u"C#"_s << u"string s = \"x\";"_s << u"\"x\""_s << u"string"_s;
        QTest::newRow("Java") << u"java"_s << u"public final class A {}"_s << u"final"_s << u"keyword"_s;
        QTest::newRow("Kotlin") << u"kotlin"_s << u"fun main() { val x = 1 }"_s << u"main"_s << u"title"_s;
        QTest::newRow("Swift") << u"swift"_s << u"func f() -> Int { 1 }"_s << u"Int"_s << u"type"_s;
        QTest::newRow("Go") << u"go"_s << u"func main() { var x = 1 }"_s << u"1"_s << u"number"_s;
        QTest::newRow("Rust") << u"rs"_s << u"fn main() { let x = 1; }"_s << u"let"_s << u"keyword"_s;
        QTest::newRow("Python with more in the label") << u"Python title=\"a.py\""_s
                                                       << u"def f():\n    return 'x'"_s << u"'x'"_s << u"string"_s;
        QTest::newRow("Ruby") << u"ruby"_s << u"def f\n  puts 'x'\nend"_s << u"end"_s << u"keyword"_s;
        QTest::newRow("PHP") << u"php"_s << u"<?php\necho 'x';"_s << u"echo"_s << u"keyword"_s;
        QTest::newRow("JavaScript") << u"js"_s << u"const x = 1; // note"_s << u"// note"_s << u"comment"_s;
        QTest::newRow("TypeScript") << u"typescript"_s << u"let x: number = 1"_s << u"number"_s << u"built_in"_s;
        QTest::newRow("shell") << u"shell"_s << u"if [ -f x ]; then echo hi; fi"_s << u"then"_s << u"keyword"_s;
        QTest::newRow("SQL") << u"sql"_s << u"SELECT a FROM t;"_s << u"FROM"_s << u"keyword"_s;
        QTest::newRow("JSON") << u"json"_s << u"{\"a\": true}"_s << u"\"a\""_s << u"attr"_s;
        QTest::newRow("YAML") << u"yaml"_s << u"key: value"_s << u"value"_s << u"string"_s;
        QTest::newRow("TOML") << u"toml"_s << u"[section]\nkey = 1"_s << u"[section]"_s << u"section"_s;
        QTest::newRow("HTML") << u"html"_s << u"<div class=\"a\">&amp;</div>"_s << u"div"_s << u"name"_s;
        QTest::newRow("CSS") << u"css"_s << u"body { color: red; }"_s << u"color"_s << u"attribute"_s;
        QTest::newRow("Markdown") << u"markdown"_s << u"# Title\ntext"_s << u"# Title"_s << u"section"_s;
        QTest::newRow("diff") << u"diff"_s << u"-old\n+new"_s << u"+new"_s << u"addition"_s;
    }

    void languagesByTheirLabels()
    {
        QFETCH(QString, label);
        QFETCH(QString, code);
        QFETCH(QString, token);
        QFETCH(QString, kind);
        const CodeSpans spans = highlighted(code, label);
        QCOMPARE(kindAt(spans, code, token), kind);
        // Spans are in order, apart and inside the code.
        int end = 0;
        for (const CodeSpan &span : spans) {
            // `end` is where the previous span stopped, so spans may touch but not overlap, and an
            // empty span fails.
            QVERIFY(span.start >= end && span.length > 0);
            end = span.start + span.length;
        }
        QVERIFY(end <= code.size());
        // Once the future has finished, the same code and label must be found in the cache, with
        // the same spans.
        QCOMPARE(CodeHighlighter::cached(code, label), std::optional(spans));
    }

    void unknownLabelsAndNoLabelStayPlain_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("unknown") << u"klingon"_s;
        QTest::newRow("none") << QString();
        QTest::newRow("spaces") << u"   "_s;
    }

    // The snippet holds Python keywords, so an empty result shows that no language is guessed when
    // the label names none. The future must still finish, or the helper aborts the run.
    void unknownLabelsAndNoLabelStayPlain()
    {
        QFETCH(QString, label);
        QCOMPARE(highlighted(u"def f(): return 1"_s, label), CodeSpans());
    }

    // The markup's escapes stand for one character each, so spans after them are not shifted.
    void spansFollowTheCodeThroughEscapedCharacters()
    {
        // The comment starts at 35 and ends at 41, the size of the code. Counting an escape such
        // as `&lt;` as four characters instead of one would move it by three.
        const QString code = u"if (a < b && c > \"d\") { x = 'é'; } // end"_s;
        const CodeSpans spans = highlighted(code, u"javascript"_s);
        QCOMPARE(kindAt(spans, code, u"'é'"_s), u"string"_s);
        QCOMPARE(kindAt(spans, code, u"// end"_s), u"comment"_s);
        // last() needs a list that is not empty; the comparisons above have already returned from
        // the test if there were no spans.
        const CodeSpan &last = spans.last();
        QCOMPARE(code.mid(last.start, last.length), u"// end"_s);
    }

    void kindsThatAreColouredDifferFromPlainTextInBothSchemes()
    {
        for (const bool dark : {false, true}) {
            const QColor plain = dark ? QColor(0xF2F2F5) : QColor(0x1C1C1E);
            QSet<QRgb> colours;
            for (const QString &kind : {u"keyword"_s, u"string"_s, u"comment"_s, u"number"_s, u"title"_s}) {
                const std::optional<CodeStyle> style = CodeStyle::of(kind, dark);
                // Must come before the style is dereferenced: a kind without a style gives an
                // empty optional.
                QVERIFY(style);
                QVERIFY(style->color.isValid() && style->color != plain);
                colours.insert(style->color.rgb());
            }
            // A set drops duplicates, so five entries mean that no two of the five kinds share a
            // colour within a scheme.
            QCOMPARE(colours.size(), 5);
            QCOMPARE(CodeStyle::of(u"function"_s, dark), std::nullopt);
        }
        // Dereferencing is fine here because the loop has verified a "keyword" style for both
        // schemes.
        QVERIFY(CodeStyle::of(u"keyword"_s, false)->color != CodeStyle::of(u"keyword"_s, true)->color);
    }
};

TOVANIR_TEST_MAIN(CodeHighlighterTest)
#include "tst_codehighlighter.moc"

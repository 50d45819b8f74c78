/*
 * Tests inline Markdown at two levels. The first compares the spans read from a text, each with
 * its styles and link target, against expected spans built by small helpers. The second renders
 * the text to HTML and reads that back through QTextDocument, so it checks what a rich text item
 * would show rather than the exact markup. Tables of rows drive most tests, and the rest check
 * lifetimes, styles, live links and images directly.
 */
#include "TestEnvironment.h"
#include "markdown/InlineMarkdown.h"
#include "markdown/InlineText.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

using namespace Markdown;
using namespace Qt::StringLiterals;

namespace Markdown {
// Readable spans in QCOMPARE failures (found by argument-dependent lookup).
char *toString(const InlineSpan &span)
{
    // A line break is written as `\n` to keep the failure message on one line.
    QString text = span.text.toString();
    text.replace(u'\n', u"\\n"_s);
    return QTest::toString(u"«%1» styles %2 link «%3»"_s.arg(text).arg(span.styles.toInt()).arg(span.link.toString()));
}
} // namespace Markdown

namespace {

// Typed as the flag set rather than the single flag, so they combine with `|` and pass directly as
// a span's styles.
constexpr InlineStyles strong = InlineStyle::Strong;
constexpr InlineStyles emphasis = InlineStyle::Emphasis;
constexpr InlineStyles strike = InlineStyle::Strikethrough;
constexpr InlineStyles code = InlineStyle::Code;

// Spans view their texts: the expected ones are kept for the whole run.
QStringView kept(const QString &text)
{
    // The list only grows during the run. Growing it may move the QString objects, but not the
    // character data they point to, so views returned earlier stay valid.
    static QStringList texts;
    texts.append(text);
    return texts.last();
}

// The empty link marks a span that leads nowhere; the rows for dead links expect exactly this
// form.
InlineSpan text(const QString &text, InlineStyles styles = {}) { return {kept(text), styles, {}}; }
// The target is kept as well as the text, since a span only views both.
InlineSpan link(const QString &text, const QString &target, InlineStyles styles = {})
{
    return {kept(text), styles, kept(target)};
}

QList<InlineSpan> spansOf(const QString &markdown)
{
    const InlineSpans spans = inlineSpans(markdown);
    return {spans.begin(), spans.end()};
}

// The character formats of a rendered rich text, one per run of text, in order.
QList<std::pair<QString, QTextCharFormat>> runsOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QList<std::pair<QString, QTextCharFormat>> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            runs.append({fragment.fragment().text(), fragment.fragment().charFormat()});
    }
    return runs;
}

// toPlainText gives line and paragraph separators as `\n` and no-break spaces as ordinary spaces,
// so the result does not depend on which of these the HTML uses.
QString plainTextOf(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

class InlineTextTest : public QObject
{
    Q_OBJECT
private slots:
    void spans_data()
    {
        // Column names and types must match the QFETCH calls in the test of the same name, which
        // runs once for each row.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<InlineSpan>>("spans");

        QTest::newRow("plain") << u"plain text"_s << QList{text(u"plain text"_s)};
        QTest::newRow("strong and emphasis") << u"**bold** and *italic*"_s
                                             << QList{text(u"bold"_s, strong), text(u" and "_s), text(u"italic"_s, emphasis)};
        QTest::newRow("underscores") << u"__bold__ and _italic_"_s
                                     << QList{text(u"bold"_s, strong), text(u" and "_s), text(u"italic"_s, emphasis)};
        // An underscore between two letters neither opens nor closes emphasis, so names in code
        // style survive.
        QTest::newRow("underscores inside words") << u"snake_case_name"_s << QList{text(u"snake_case_name"_s)};
        QTest::newRow("strike-through") << u"~~gone~~ and ~also~"_s
                                        << QList{text(u"gone"_s, strike), text(u" and "_s), text(u"also"_s, strike)};
        // One or two tildes strike text through, as in the row above; a run of three is no marker.
        QTest::newRow("three tildes are text") << u"~~~not~~~"_s << QList{text(u"~~~not~~~"_s)};
        QTest::newRow("code span hides markup") << u"`a*b*c` d"_s << QList{text(u"a*b*c"_s, code), text(u" d"_s)};
        // The two-backtick run closes only at another run of two, so the single one inside is
        // text. One space at each end is dropped, which lets a code span start or end with a
        // backtick.
        QTest::newRow("code span with a backtick") << u"`` a`b ``"_s << QList{text(u"a`b"_s, code)};
        QTest::newRow("unclosed backticks") << u"``a`"_s << QList{text(u"``a`"_s)};
        // The opener has length 1, so the run of two is passed over as content and the next single
        // backtick closes the span.
        QTest::newRow("code span closed past a longer run") << u"`a``b` c"_s
                                                            << QList{text(u"a``b"_s, code), text(u" c"_s)};
        QTest::newRow("code span closed past a shorter run") << u"``a`b`` c"_s
                                                             << QList{text(u"a`b"_s, code), text(u" c"_s)};
        // Runs of two and three have no partner of equal length and stay text. Failing to close
        // them must not hide the later pair around `c`.
        QTest::newRow("runs that close nothing, then a span") << u"``a```b `c`"_s
                                                              << QList{text(u"``a```b "_s), text(u"c"_s, code)};
        QTest::newRow("opener with no backtick after it") << u"a ` b"_s << QList{text(u"a ` b"_s)};
        QTest::newRow("strong emphasis") << u"***both***"_s << QList{text(u"both"_s, strong | emphasis)};
        QTest::newRow("nested") << u"*a **b** c*"_s
                                << QList{text(u"a "_s, emphasis), text(u"b"_s, emphasis | strong), text(u" c"_s, emphasis)};
        QTest::newRow("unclosed stays as written") << u"**unclosed and *half"_s << QList{text(u"**unclosed and *half"_s)};
        // The inner `**` could both open and close. Pairing it with a single `*` gives 1 + 2 = 3,
        // a multiple of three, which CommonMark forbids, so the outer stars pair and the inner
        // ones stay as text.
        QTest::newRow("rule of three") << u"*a**b*"_s << QList{text(u"a**b"_s, emphasis)};
        QTest::newRow("across a line break") << u"**a\nb**"_s << QList{text(u"a\nb"_s, strong)};
        QTest::newRow("white space kept") << u"a  b\n   c\t d"_s << QList{text(u"a  b\n   c\t d"_s)};
        // A backslash disappears only before punctuation: `\*` becomes a star, but `\a` keeps its
        // backslash. The pieces come back joined as one span.
        QTest::newRow("escapes") << u"\\*not\\* \\_em\\_ \\a"_s << QList{text(u"*not* _em_ \\a"_s)};
        QTest::newRow("HTML is text") << u"<b>bold</b> &amp; <img src=x>"_s << QList{text(u"<b>bold</b> &amp; <img src=x>"_s)};

        QTest::newRow("link") << u"[site](https://example.com)"_s << QList{link(u"site"_s, u"https://example.com"_s)};
        QTest::newRow("link with a title") << u"[site](https://example.com \"Example\")"_s
                                           << QList{link(u"site"_s, u"https://example.com"_s)};
        QTest::newRow("mailto link") << u"[write](mailto:me@example.com)"_s << QList{link(u"write"_s, u"mailto:me@example.com"_s)};
        // A target with a scheme that is not allowed loses the link but keeps its text, so the
        // reader still sees the words.
        QTest::newRow("script link is dead") << u"[x](javascript:alert(1))"_s << QList{text(u"x"_s)};
        QTest::newRow("file link is dead") << u"[x](file:///etc/passwd)"_s << QList{text(u"x"_s)};
        QTest::newRow("relative link is dead") << u"[rel](docs/page.html)"_s << QList{text(u"rel"_s)};
        // A change of style splits a link into several spans, and each of them carries the full
        // target.
        QTest::newRow("styles inside a link") << u"[**bold** link](http://a.example)"_s
                                              << QList{link(u"bold"_s, u"http://a.example"_s, strong),
                                                       link(u" link"_s, u"http://a.example"_s)};
        QTest::newRow("link inside emphasis") << u"*[a](http://a.example)*"_s << QList{link(u"a"_s, u"http://a.example"_s, emphasis)};
        // Brackets bind tighter than emphasis: the star inside the link text cannot pair with the
        // one after the link, so both stay as text.
        QTest::newRow("emphasis cannot leave a link") << u"[a *b](http://x.example) c*"_s
                                                      << QList{link(u"a *b"_s, u"http://x.example"_s), text(u" c*"_s)};
        // The inner link wins, and the outer brackets with their destination fall back to text.
        QTest::newRow("links do not nest") << u"[outer [inner](http://i.example)](/o)"_s
                                           << QList{text(u"[outer "_s), link(u"inner"_s, u"http://i.example"_s), text(u"](/o)"_s)};
        // Without the closing parenthesis there is no link, so the rest is read as ordinary text,
        // where the bare address is found.
        QTest::newRow("unclosed link") << u"[a](http://x.example"_s
                                       << QList{text(u"[a]("_s), link(u"http://x.example"_s, u"http://x.example"_s)};
        QTest::newRow("image is a link to it") << u"![chart](https://x.example/c.png)"_s
                                               << QList{link(u"chart"_s, u"https://x.example/c.png"_s)};
        // An image inside a link takes the outer target, not the address of the image.
        QTest::newRow("badge leads where its link does") << u"[![build](https://ci.example/b.svg)](https://x.example)"_s
                                                         << QList{link(u"build"_s, u"https://x.example"_s)};
        // The outer link still decides when it is dead: the image's own valid address is not used
        // in its place.
        QTest::newRow("badge in a dead link leads nowhere") << u"[![b](https://ci.example/b.svg)](javascript:x)"_s
                                                            << QList{text(u"b"_s)};
        // Addresses in a link's text do not become links of their own, and the angle brackets of
        // the autolink are still removed.
        QTest::newRow("address in a link's text") << u"[see www.a.example and <https://b.example>](https://x.example)"_s
                                                  << QList{link(u"see www.a.example and https://b.example"_s, u"https://x.example"_s)};
        // Angle brackets allow a space in the destination. The target has it as `%20` and the
        // quote as `%22`.
        QTest::newRow("target is encoded") << u"[t](<https://e.example/a b\"c>)"_s
                                           << QList{link(u"t"_s, u"https://e.example/a%20b%22c"_s)};

        QTest::newRow("autolink") << u"<https://a.example/c?d=1&e=2>"_s
                                  << QList{link(u"https://a.example/c?d=1&e=2"_s, u"https://a.example/c?d=1&e=2"_s)};
        // `mailto:` is added to the target only; the text shown stays as written.
        QTest::newRow("e-mail autolink") << u"<me@example.com>"_s << QList{link(u"me@example.com"_s, u"mailto:me@example.com"_s)};
        QTest::newRow("other scheme autolink is dead") << u"<ssh://host>"_s << QList{text(u"ssh://host"_s)};
        // The full stop at the end is left out of the address, while the underscore in the path is
        // kept and starts no emphasis.
        QTest::newRow("bare address") << u"see https://example.com/a_b."_s
                                      << QList{text(u"see "_s), link(u"https://example.com/a_b"_s, u"https://example.com/a_b"_s),
                                               text(u"."_s)};
        QTest::newRow("bare www address") << u"(www.example.com)"_s
                                          << QList{text(u"("_s), link(u"www.example.com"_s, u"http://www.example.com"_s), text(u")"_s)};
        QTest::newRow("balanced parenthesis kept") << u"https://e.example/A_(b)"_s
                                                   << QList{link(u"https://e.example/A_(b)"_s, u"https://e.example/A_(b)"_s)};
        // A letter directly before the scheme prevents the link.
        QTest::newRow("not after a letter") << u"xhttps://e.example"_s << QList{text(u"xhttps://e.example"_s)};
        QTest::newRow("no domain") << u"www. and https://"_s << QList{text(u"www. and https://"_s)};
    }

    void spans()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<InlineSpan>, spans);
        QCOMPARE(spansOf(markdown), spans);
    }

    // Markup is looked for many characters at a time: wherever it falls, it is found.
    void findsMarkupAfterAnyLengthOfText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<InlineSpan>>("spans");
        // Each length from 0 to 40 shifts the markup by one position, so it falls at every offset
        // within and across the groups of characters scanned together, if these are no longer than
        // that.
        for (int length = 0; length <= 40; ++length) {
            const QString plain(length, u'x');
            QList<InlineSpan> codeSpans{text(u"c"_s, code)};
            // With no text before the code span, no empty span is expected either.
            if (length > 0)
                codeSpans.prepend(text(plain));
            QTest::addRow("code span after %d characters", length) << plain + u"`c`"_s << codeSpans;
            // The space is needed, since an address directly after the letters would not be
            // recognised. It belongs to the text span, which is therefore never empty, even at
            // length 0.
            QTest::addRow("address after %d characters", length)
                << plain + u" http://e.example"_s
                << QList{text(plain + u' '), link(u"http://e.example"_s, u"http://e.example"_s)};
        }
    }

    void findsMarkupAfterAnyLengthOfText()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<InlineSpan>, spans);
        QCOMPARE(spansOf(markdown), spans);
    }

    // Where a link leads: the address as a URL writes it, or nowhere when it is no valid web
    // or mail address.
    void linkTargets_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("target");
        QTest::newRow("plain address") << u"https://e.example/p?q=1&r=(2)#top"_s << u"https://e.example/p?q=1&r=(2)#top"_s;
        // The target is normalised in part only: `..` and `.` segments stay, while the rows below
        // change the case of scheme and host, short addresses and escapes.
        QTest::newRow("dot segments kept") << u"https://e.example/a/../b/./c"_s << u"https://e.example/a/../b/./c"_s;
        QTest::newRow("upper-case scheme and host") << u"HTTPS://E.Example/A"_s << u"https://e.example/A"_s;
        QTest::newRow("upper-case host") << u"https://E.example/A"_s << u"https://e.example/A"_s;
        QTest::newRow("short IPv4 address") << u"http://127.1/x"_s << u"http://127.0.0.1/x"_s;
        // `%7e` stands for `~`, which needs no escape and is written out. In the next row `%zz` is
        // no valid escape, so its percent sign becomes `%25`.
        QTest::newRow("escaped unreserved character") << u"https://e.example/a%7eb"_s << u"https://e.example/a~b"_s;
        QTest::newRow("stray percent sign") << u"https://e.example/a%zz"_s << u"https://e.example/a%25zz"_s;
        // Only the first `#` starts the fragment; a later one is part of it and is written as
        // `%23`.
        QTest::newRow("second number sign") << u"https://e.example/a#b#c"_s << u"https://e.example/a#b%23c"_s;
        // The letter is two bytes in UTF-8, C3 and A9, and each is escaped on its own.
        QTest::newRow("letter outside ASCII") << u"https://e.example/caf\u00E9"_s << u"https://e.example/caf%C3%A9"_s;
        QTest::newRow("characters that need escaping") << u"https://e.example/a{b}|c^d"_s
                                                       << u"https://e.example/a%7Bb%7D%7Cc%5Ed"_s;
        QTest::newRow("port and user") << u"https://user@e.example:8443/x"_s << u"https://user@e.example:8443/x"_s;
        QTest::newRow("international name in ASCII") << u"https://xn--bcher-kva.example/"_s
                                                     << u"https://xn--bcher-kva.example/"_s;
        QTest::newRow("empty label is dead") << u"https://e..example/"_s << QString();
        QTest::newRow("label starting with a hyphen is dead") << u"https://-e.example/"_s << QString();
    }

    void linkTargets()
    {
        QFETCH(QString, destination);
        QFETCH(QString, target);
        // A row without a target expects the link's text as a plain span.
        QCOMPARE(spansOf(u"[t]("_s + destination + u')'),
                 QList{target.isEmpty() ? text(u"t"_s) : link(u"t"_s, target)});
    }

    // Runs view the text read, and text of their own where they differ from it (a run joined
    // across an escape, a link's target): copies and moves keep that text alive.
    void spansKeepTheirOwnText()
    {
        // The escape makes "a*b " differ from the text read, so that run cannot simply view
        // `markdown`. The string itself stays alive to the end of the test, because other runs may
        // view it.
        const QString markdown = u"a\\*b [site](https://e.example/x) c"_s;
        const QList<InlineSpan> expected{text(u"a*b "_s), link(u"site"_s, u"https://e.example/x"_s), text(u" c"_s)};
        // An optional lets the test destroy the original at a chosen point. The copy is taken
        // before the move, and both are compared only after reset(), when nothing but their own
        // storage can keep the joined text alive.
        std::optional<InlineSpans> original = inlineSpans(markdown);
        const InlineSpans copy = *original;
        InlineSpans moved = std::move(*original);
        original.reset();
        QCOMPARE(QList<InlineSpan>(copy.begin(), copy.end()), expected);
        QCOMPARE(QList<InlineSpan>(moved.begin(), moved.end()), expected);
    }

    // Each of these once took time growing with the square of their length: a megabyte took
    // minutes. Every "w" after "_" starts an address whose domain would run to the end.
    void longTextsOfFailedAddresses_data()
    {
        QTest::addColumn<QString>("unit");
        // Only an address at the very end has a domain whose last two labels have no "_".
        QTest::addColumn<QString>("lastAddress");
        QTest::newRow("_www.") << u"_www."_s << QString();
        QTest::newRow("a_www.b") << u"a_www.b"_s << u"www.b"_s;
    }

    void longTextsOfFailedAddresses()
    {
        QFETCH(QString, unit);
        QFETCH(QString, lastAddress);
        // About a megabyte in whole units: for the 5-character unit, 1048576 / 5 = 209715 repeats,
        // or 1048575 characters. Whole units matter, as the text must end in `lastAddress`.
        const QString markdown = unit.repeated(1024 * 1024 / unit.size());
        // All the failed addresses must come back as one joined span, not one for each attempt.
        // With no last address, chopped(0) leaves the full text.
        QList<InlineSpan> expected{text(markdown.chopped(lastAddress.size()))};
        if (!lastAddress.isEmpty())
            expected.append(link(lastAddress, u"http://"_s + lastAddress));
        QCOMPARE(spansOf(markdown), expected);
        // The unit has no spaces and no characters that HTML escapes, so the text must appear
        // unchanged in the output.
        QVERIFY(inlineText(markdown).contains(markdown.chopped(lastAddress.size())));
    }

    // What a Text with textFormat: Text.RichText shows, read back through Qt's rich text engine.
    void showsEveryCharacterOfTheText_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("shown");
        // HTML normally collapses runs of spaces and drops line breaks, so these rows fail if the
        // text is passed on without protecting its white space.
        QTest::newRow("runs of spaces") << u"a  b   c"_s << u"a  b   c"_s;
        QTest::newRow("leading spaces") << u"  lead\n    next"_s << u"  lead\n    next"_s;
        QTest::newRow("tab") << u"x\ty"_s << u"x\ty"_s;
        QTest::newRow("line breaks") << u"one\ntwo\n\nfour"_s << u"one\ntwo\n\nfour"_s;
        QTest::newRow("trailing spaces") << u"trail  \nnext"_s << u"trail  \nnext"_s;
        QTest::newRow("script tag") << u"<script>alert(1)</script>"_s << u"<script>alert(1)</script>"_s;
        // Entities in the source are text too: `&amp;` must be shown as those five characters, not
        // as a single ampersand.
        QTest::newRow("HTML special characters") << u"a & b < c > d \"e\" 'f' &amp; &#60;"_s
                                                 << u"a & b < c > d \"e\" 'f' &amp; &#60;"_s;
        QTest::newRow("markup removed") << u"**b** *i* `c` [l](https://e.example)"_s << u"b i c l"_s;
    }

    void showsEveryCharacterOfTheText()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, shown);
        QCOMPARE(plainTextOf(inlineText(markdown)), shown);
    }

    void showsStylesAndLiveLinks()
    {
        const auto runs = runsOf(inlineText(u"**b** *i* ~~s~~ `c` [l](https://e.example/?a=1&b=2) x"_s));
        // Runs are looked up by trimmed text, since a plain run can include the spaces beside it:
        // " x" is found as "x". Runs of spaces alone share the empty key, which no check reads.
        QHash<QString, QTextCharFormat> formats;
        for (const auto &[text, format] : runs)
            formats.insert(text.trimmed(), format);
        QVERIFY(formats.value(u"b"_s).fontWeight() >= QFont::Bold);
        QVERIFY(formats.value(u"i"_s).fontItalic());
        QVERIFY(formats.value(u"s"_s).fontStrikeOut());
        // The whole list is compared, so code text must name exactly one family.
        QCOMPARE(formats.value(u"c"_s).fontFamilies().toStringList(), QStringList{u"monospace"_s});
        QVERIFY(formats.value(u"l"_s).isAnchor());
        // The `&` in the address has to be escaped in the HTML and read back as a single
        // character, or the target would differ here.
        QCOMPARE(formats.value(u"l"_s).anchorHref(), u"https://e.example/?a=1&b=2"_s);
        QVERIFY(!formats.value(u"x"_s).isAnchor());
        QVERIFY(formats.value(u"x"_s).fontWeight() < QFont::Bold);
    }

    void onlyWebAndMailLinksAreLive()
    {
        const QString html = inlineText(
            u"[a](javascript:alert(1)) <file:///etc/passwd> [b](ftp://e.example) [c](data:text/html,x) "
            "[d](tel:123) [e](https://e.example) <f@e.example>"_s);
        QStringList targets;
        for (const auto &[text, format] : runsOf(html)) {
            if (format.isAnchor())
                targets << format.anchorHref();
        }
        // The order is that of the text. The file, ftp, data, tel and script targets must leave no
        // anchor at all, not just an empty one.
        QCOMPARE(targets, (QStringList{u"https://e.example"_s, u"mailto:f@e.example"_s}));
    }

    void neverLoadsAnImage()
    {
        const QString html = inlineText(u"![a](https://e.example/a.png) <img src=\"https://e.example/b.png\"> "
                                        "<link rel=stylesheet href=https://e.example/s.css>"_s);
        // The tags typed in the text may appear only in escaped form, so a literal `<img` or
        // `<link` in the output means markup got through. On failure the HTML is printed.
        QVERIFY2(!html.contains(u"<img"_s) && !html.contains(u"<link"_s), qPrintable(html));
        // Checks the same through the rich text engine: no run of the parsed document may be an
        // image.
        for (const auto &[text, format] : runsOf(html))
            QVERIFY(!format.isImageFormat());
    }
};

// `environment` is declared first, so it is set up before the application and destroyed after it.
// The number of failed tests becomes the exit status, which is zero when all pass.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    // Qt's rich text engine, which reads the result here as a Text item does, needs fonts.
    QGuiApplication app(argc, argv);
    InlineTextTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_inlinetext.moc"

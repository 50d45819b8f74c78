/*
 * Checks the terminal renderer by comparing its whole output, character for character, with what a
 * given text should print. Each call passes the Markdown text, whether to add style sequences, and
 * a width in columns, where 0 means that no line is wrapped. Styling must not change the layout,
 * so one test strips the sequences and compares the result with the plain output. Other tests
 * cover wrapping, column widths, links and control characters, and two run very long texts, one of
 * them against a memory limit.
 */
#include "TestEnvironment.h"
#include "markdown/TerminalMarkdown.h"

#include <QRegularExpression>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// rendersAReplyAsPlainText() spells out this text's output at 40 columns, so the two must change
// together. The echo line starts with a real tab, and the table has one row that is too short and
// one that is too long; all three matter to the expected result.
const QString reply = uR"(# Release notes

Version **2.0** brings a *new* parser and `faster` start-up times for everyone.

- Added:
  - dark mode
  - [ ] export
3) Fixed crash

> Note: back up
> your data first.

```sh
make install
	echo done
```

| Name | Size | Kind |
|------|-----:|------|
| a.txt | 12 | text |
| 日本.png |
| b | 3 | bin | extra |

---
)"_s;

// The most memory the process has held so far.
long peakResidentKilobytes()
{
    // Cleared first, so a failed call would read as 0 and not as a random number.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports this in kilobytes. It is a high-water mark that does not fall when memory is
    // freed, so the difference of two readings shows only growth beyond the earlier peak.
    return usage.ru_maxrss;
}

// U+2500 takes one column, so the length is also the width in columns.
QString line(int length)
{
    return QString(length, QChar(0x2500));
}

// The output without this renderer's own style sequences.
QString withoutStyles(QString text)
{
    // Matches only sequences that end in "m", which set styles. Any other escape sequence is left
    // in place, where the control character test would find it.
    static const QRegularExpression style(u"\x1b\\[[0-9;]*m"_s);
    return text.remove(style);
}

} // namespace

// The slots share nothing but the constant reply. They do run in one process, so the memory test
// starts from the highest peak that the slots before it reached.
class TerminalMarkdownTest : public QObject
{
    Q_OBJECT
private slots:
    void rendersAReplyAsPlainText()
    {
        // Wrapping at 40: "Version 2.0 brings a new parser and" takes 35 columns, and " faster"
        // would make it 42. The code label "── sh " takes 6 columns and is filled up with 34 more,
        // while the line that closes the code has the full 40.
        const QString expected = u"Release notes\n"
                                 "\n"
                                 "Version 2.0 brings a new parser and\n"
                                 "faster start-up times for everyone.\n"
                                 "\n"
                                 "\u2022 Added:\n"
                                 "  \u2022 dark mode\n"
                                 "  \u2610 export\n"
                                 "3. Fixed crash\n"
                                 "\n"
                                 "\u2502 Note: back up\n"
                                 "\u2502 your data first.\n"
                                 "\n"
                                 "\u2500\u2500 sh "_s
            + line(34) + u"\n"
                         "make install\n"
                         "\techo done\n"_s
            + line(40) + u"\n"
                         "\n"
                         "Name      Size  Kind\n"_s
            + line(20) + u"\n"
                         "a.txt     12    text\n"
                         "日本.png\n"
                         "b         3     bin\n"
                         "\n"_s
            + line(40) + u"\n"_s;
        // The first table column is 8 wide, because the two wide characters of the file name count
        // double and ".png" adds 4. With 4 for each of the other columns and two gaps of 2, the
        // line under the header is 20 long. The colon in the separator moves nothing: 12 starts
        // right under Size.
        QCOMPARE(renderMarkdownForTerminal(reply, false, 40), expected);
    }

    void stylesInlineMarkupOnATerminal()
    {
        // A heading is bold throughout, so emphasis inside it combines both codes as "1;3". Each
        // run ends with a full reset and the next one sets its styles afresh. The link's text is
        // underlined, and its target follows unstyled in brackets.
        QCOMPARE(renderMarkdownForTerminal(u"# T *i*\n\n**b** *i* `c` ~~s~~ [l](https://e.example)"_s, true, 0),
                 u"\x1b[1mT \x1b[0m\x1b[1;3mi\x1b[0m\n"
                 "\n"
                 "\x1b[1mb\x1b[0m \x1b[3mi\x1b[0m \x1b[36mc\x1b[0m \x1b[9ms\x1b[0m \x1b[4ml\x1b[0m (https://e.example)\n"_s);
        // The layout's own lines are faint, and every style ends on its own line.
        const QString quoted = renderMarkdownForTerminal(u"> **a**\n>\n> b"_s, true, 0);
        // The bar is reset before the text starts, so the bold does not turn faint. On the empty
        // line the bar comes without the space that otherwise follows it.
        QCOMPARE(quoted, u"\x1b[2m\u2502 \x1b[0m\x1b[1ma\x1b[0m\n\x1b[2m\u2502\x1b[0m\n\x1b[2m\u2502 \x1b[0mb\n"_s);
    }

    void plainTextWithoutATerminal()
    {
        const QString plain = renderMarkdownForTerminal(reply, false, 40);
        // Without styling there is no escape character anywhere, not even a reset.
        QVERIFY(!plain.contains(u'\x1b'));
        // The same layout, styled or not.
        QCOMPARE(withoutStyles(renderMarkdownForTerminal(reply, true, 40)), plain);
    }

    // A body row shows exactly the header's cells: missing ones empty, extra ones dropped.
    void tableRowsFollowTheHeader()
    {
        // Three columns of width 1 and two gaps of 2 give the line its length of 7. Empty cells at
        // the end of a row print no trailing spaces, whereas those before a filled cell are
        // padded, so z stands under c.
        QCOMPARE(renderMarkdownForTerminal(u"| a | b | c |\n|---|---|---|\n| 1 |\n| 1 | 2 | 3 | 4 | 5 |\n| | | z |"_s, false, 0),
                 u"a  b  c\n"_s + line(7) + u"\n1\n1  2  3\n      z\n"_s);
    }

    void alignsColumnsByDisplayWidth_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::newRow("wide characters") << u"日本"_s;
        // Three code points make two characters here: the thumb with its skin tone, and a second
        // thumb. Each is two columns wide.
        QTest::newRow("emoji with a skin tone") << u"\U0001F44D\U0001F3FD\U0001F44D"_s;
        QTest::newRow("combining marks") << u"e\u0301e\u0301e\u0301e\u0301"_s;
        // Regional indicators pair up, so these four code points are two flags of two columns
        // each.
        QTest::newRow("flag") << u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"_s;
        QTest::newRow("accented letters and a currency sign") << u"\u00E9t\u00E9\u20AC"_s;
        QTest::newRow("box drawing and punctuation") << u"\u2500\u2014\u00B7\u2192"_s;
        QTest::newRow("soft hyphen takes no column") << u"ab\u00ADcd"_s;
        // U+FE0F asks for emoji presentation, which makes each arrow two columns wide.
        QTest::newRow("arrows in emoji presentation") << u"\u2194\uFE0F\u2194\uFE0F"_s;
    }

    void alignsColumnsByDisplayWidth()
    {
        QFETCH(QString, cell);
        // Each cell is four columns wide, as wide as "abcd".
        const QString text = u"| x | y |\n|---|---|\n| "_s + cell + u" | 1 |\n| abcd | 2 |"_s;
        QCOMPARE(renderMarkdownForTerminal(text, false, 0),
                 u"x     y\n"_s + line(7) + u"\n"_s + cell + u"  1\nabcd  2\n"_s);
    }

    void wrapsWithinTheWidth()
    {
        // At width 24 the bullet and the quote bar each take 2 columns and leave 22 for text. "a
        // list item long" is 16 wide, and " enough" would make it 23. Lines that follow in an item
        // are indented to its text, and a word longer than a whole line is cut at the width.
        const QString text = u"- a list item long enough to wrap twice in a narrow terminal\n"
                             "    - nested item text\n\n"
                             "> a quote long enough to wrap in a narrow terminal\n\n"
                             "Averyveryverylongwordthatcannotfitonaline end"_s;
        QCOMPARE(renderMarkdownForTerminal(text, false, 24),
                 u"\u2022 a list item long\n"
                 "  enough to wrap twice\n"
                 "  in a narrow terminal\n"
                 "    \u2022 nested item text\n"
                 "\n"
                 "\u2502 a quote long enough to\n"
                 "\u2502 wrap in a narrow\n"
                 "\u2502 terminal\n"
                 "\n"
                 "Averyveryverylongwordtha\n"
                 "tcannotfitonaline end\n"_s);
        // Without a width, only the text's own line breaks start new lines.
        QCOMPARE(renderMarkdownForTerminal(u"one very long line of text\nsecond"_s, false, 0),
                 u"one very long line of text\nsecond\n"_s);
    }

    // Text whose characters are each one code unit one column wide (ASCII, accented letters,
    // dashes, box drawing) is laid out by code units; anything else (wide characters, marks)
    // by characters and their widths.
    void laysOutByCharactersAndColumns_data()
    {
        // The first three columns are the renderer's arguments in the order of the call, and the
        // last is its complete output.
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<bool>("styled");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");

        // Each of these characters is two columns wide: the first two words take 8 + 1 + 6 = 15
        // columns, and the third would bring the line to 24.
        QTest::newRow("wide characters wrap by columns")
            << u"日本語の 文章を 折り返す 日本語の 文章を 折り返す"_s << false << 20
            << u"日本語の 文章を\n折り返す 日本語の\n文章を 折り返す\n"_s;
        // Each word is 9 columns wide, so two of them and a space take 19 of the 20.
        QTest::newRow("accented letter after eight plain ones")
            << u"abcdefgh\u00E9 abcdefgh\u00E9 abcdefgh\u00E9"_s << false << 20
            << u"abcdefgh\u00E9 abcdefgh\u00E9\nabcdefgh\u00E9\n"_s;
        // Each character is two code units but one column wide. The cut comes after 20 columns,
        // which is 40 code units, and does not part a letter from its mark.
        QTest::newRow("combining marks in a long word") << u"e\u0301"_s.repeated(25) << false << 20
                                                        << u"e\u0301"_s.repeated(20) + u'\n' + u"e\u0301"_s.repeated(5) + u'\n';
        QTest::newRow("accented letters and dashes") << u"\u00E9t\u00E9 \u2014 caf\u00E9 cr\u00E8me br\u00FBl\u00E9e \u20AC 12 \u2014 fin"_s
                                                     << false << 20
                                                     << u"\u00E9t\u00E9 \u2014 caf\u00E9 cr\u00E8me\nbr\u00FBl\u00E9e \u20AC 12 \u2014 fin\n"_s;
        // 10 + 1 + 9 is exactly 20, and a line may fill the width completely. The next row is one
        // column longer and has to wrap.
        QTest::newRow("word that ends at the width") << u"abcdefghij abcdefghi abcdefghij"_s << false << 20
                                                     << u"abcdefghij abcdefghi\nabcdefghij\n"_s;
        QTest::newRow("word that ends a column past the width") << u"abcdefghij abcdefghij abc"_s << false << 20
                                                                << u"abcdefghij\nabcdefghij abc\n"_s;
        // A word of exactly the width moves to a line of its own and is not cut.
        QTest::newRow("word as long as the width after another") << u"abc "_s + QString(20, u'x') + u" end"_s << false
                                                                 << 20 << u"abc\n"_s + QString(20, u'x') + u"\nend\n"_s;
        // The word of 21 letters is cut after 20, because even an empty line cannot hold it.
        QTest::newRow("word one longer than the width") << u"abcdefghijabcdefghij abcdefghijabcdefghijk"_s << false << 20
                                                        << u"abcdefghijabcdefghij\nabcdefghijabcdefghij\nk\n"_s;
        // A word too long for any line starts on the current one and fills it up: 17 letters after
        // "ab ", then 20, then the last 8.
        QTest::newRow("long word after a short one") << u"ab "_s + QString(45, u'y') << false << 20
                                                     << u"ab "_s + QString(17, u'y') + u'\n' + QString(20, u'y') + u'\n'
                + QString(8, u'y') + u'\n';
        // Spaces at the place of a wrap are dropped, however many there are; they neither end the
        // first line nor start the second.
        QTest::newRow("spaces past the width") << u"word "_s + QString(30, u' ') + u"next"_s << false << 20
                                               << u"word\nnext\n"_s;
        // The code span keeps its 25 spaces, which do not fit. Nothing of them is printed, but the
        // line they stood on remains as an empty one.
        QTest::newRow("line of spaces wider than the width") << u"`"_s + QString(25, u' ') + u"` lead"_s << false << 20
                                                             << u"\nlead\n"_s;
        // The spaces run over into a second line that shows nothing. The text's own line break
        // then ends that line, which gives the empty one between a and b.
        QTest::newRow("spaces past the width before a line break") << u"a `"_s + QString(25, u' ') + u"`\nb"_s << false
                                                                   << 20 << u"a\n\nb\n"_s;
        // Spaces at the start of a line stay as long as they fit: three from the code span and one
        // from the text.
        QTest::newRow("spaces that fit at the start of a line") << u"`   ` x"_s << false << 20 << u"    x\n"_s;
        QTest::newRow("tab in running text") << u"a\tb c"_s << false << 0 << u"a    b c\n"_s;
        // A tab is four columns wherever it stands, not a jump to the next tab stop. Four letters
        // and three tabs take 16 columns, and a further tab and letter would reach 21.
        QTest::newRow("tabs wrap as four columns") << u"a\tb\tc\td\te\tf\tg\th"_s << false << 20
                                                   << u"a    b    c    d\ne    f    g    h\n"_s;
        QTest::newRow("tab in a list item") << u"- a\tb"_s << false << 0 << u"\u2022 a    b\n"_s;
        // Level 2 indents by 4 and "12. " takes another 4, so the text has 22 of the 30 columns.
        // Four words fill 19 of them, a fifth would need 24, and the lines that follow start at
        // column 8.
        QTest::newRow("numbered item at depth") << u"    12) "_s + u"word "_s.repeated(10) << false << 30
                                                << u"    12. word word word word\n"
                                                   "        word word word word\n"
                                                   "        word word\n"_s;
        // The bar is repeated on each wrapped line and takes 2 of the 24 columns.
        QTest::newRow("quote wraps behind its bar") << u"> "_s + u"word "_s.repeated(10) << true << 24
                                                    << u"\x1b[2m\u2502 \x1b[0mword word word word\n"
                                                       "\x1b[2m\u2502 \x1b[0mword word word word\n"
                                                       "\x1b[2m\u2502 \x1b[0mword word\n"_s;
        // A style is closed before the line break and opened again on the next line, so that each
        // line can stand alone. The space at the break is dropped, and the escape sequences count
        // for no columns.
        QTest::newRow("styled runs across a wrap") << u"**bold words that wrap here** and *more*"_s << true << 20
                                                   << u"\x1b[1mbold words that wrap\x1b[0m\n"
                                                      "\x1b[1mhere\x1b[0m and \x1b[3mmore\x1b[0m\n"_s;
        QTest::newRow("styled runs of several looks") << u"**bold** `code` text that goes on *and on* past the width"_s
                                                      << true << 20
                                                      << u"\x1b[1mbold\x1b[0m \x1b[36mcode\x1b[0m text that\n"
                                                         "goes on \x1b[3mand on\x1b[0m past\nthe width\n"_s;
        // The bar leaves 22 columns, so the 45 letters come out as 22, 22 and 1.
        QTest::newRow("long word in a quote") << u"> "_s + QString(45, u'x') << true << 24
                                              << u"\x1b[2m\u2502 \x1b[0m"_s + QString(22, u'x') + u"\n\x1b[2m\u2502 \x1b[0m"_s
                + QString(22, u'x') + u"\n\x1b[2m\u2502 \x1b[0mx\n"_s;
        // Bullets, numbers and boxes in a row stay one list, so no empty line appears where the
        // kind of marker changes.
        QTest::newRow("markers of every kind and level") << u"- a\n- b\n1. c\n2. d\n- [ ] e\n- [x] f\n  - g\n- h"_s << false << 0
                                                         << u"\u2022 a\n\u2022 b\n1. c\n2. d\n\u2610 e\n\u2611\uFE0E f\n  \u2022 g\n"
                                                            "\u2022 h\n"_s;
        // The target belongs to the link as a whole and is printed once, after the last of its
        // runs.
        QTest::newRow("link of several runs shows its target") << u"see [**bold** text](https://e.example)"_s << false << 0
                                                               << u"see bold text (https://e.example)\n"_s;
        QTest::newRow("link of several runs that is its address") << u"[**www**.e.example](http://www.e.example)"_s
                                                                  << false << 0 << u"www.e.example\n"_s;

        // Builds 18 columns with the cells 0, 7, 14 up to 119, none of them wider than its header.
        // Ten headers of 2 columns, eight of 3 and 17 gaps of 2 add up to the 78 of the line
        // expected below.
        QString header = u"|"_s;
        QString separator = u"|"_s;
        QString row = u"|"_s;
        for (int k = 0; k < 18; ++k) {
            header += u" h%1 |"_s.arg(k);
            separator += u"---|"_s;
            row += u" %1 |"_s.arg(k * 7);
        }
        QTest::newRow("table of many columns")
            << header + u'\n' + separator + u'\n' + row << false << 0
            << u"h0  h1  h2  h3  h4  h5  h6  h7  h8  h9  h10  h11  h12  h13  h14  h15  h16  h17\n"_s + line(78)
                + u"\n0   7   14  21  28  35  42  49  56  63  70   77   84   91   98   105  112  119\n"_s;
    }

    void laysOutByCharactersAndColumns()
    {
        QFETCH(QString, markdown);
        QFETCH(bool, styled);
        QFETCH(int, width);
        QFETCH(QString, shown);
        QCOMPARE(renderMarkdownForTerminal(markdown, styled, width), shown);
    }

    // Plain ASCII is copied in runs; a character that is shown otherwise (a tab, a control
    // character, a letter outside ASCII, a wide character) must come out the same wherever
    // it falls among the runs, at the start, inside, or in the last few code units.
    void showsACharacterAtEveryOffsetOfARun_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("inText");
        QTest::addColumn<QString>("inCode");

        // In running text a tab becomes four spaces, but in code it is kept as a tab.
        QTest::newRow("tab") << u"\t"_s << u"    "_s << u"\t"_s;
        // A control character is shown by its symbol in the block that starts at U+2400: code 1
        // becomes U+2401. Delete has a symbol of its own, U+2421.
        QTest::newRow("control character") << u"\x01"_s << u"\u2401"_s << u"\u2401"_s;
        QTest::newRow("delete") << u"\x7f"_s << u"\u2421"_s << u"\u2421"_s;
        QTest::newRow("accented letter") << u"\u00E9"_s << u"\u00E9"_s << u"\u00E9"_s;
        QTest::newRow("wide character") << u"\u65E5"_s << u"\u65E5"_s << u"\u65E5"_s;
    }

    void showsACharacterAtEveryOffsetOfARun()
    {
        QFETCH(QString, character);
        QFETCH(QString, inText);
        QFETCH(QString, inCode);
        // Most of the lengths lie on or next to a multiple of 8, where copying in blocks would
        // begin or end. With every position in each length, a row tries 130 placements.
        for (const int length : {1, 7, 8, 9, 15, 16, 17, 24, 33}) {
            for (int at = 0; at < length; ++at) {
                // The "x " in front and the " y" behind keep the character away from both ends of
                // the line. A tab there could be trimmed, or be taken for indentation.
                const QString before = u"x "_s + QString(at, u'a');
                const QString after = QString(length - at - 1, u'b') + u" y"_s;
                const QString text = before + character + after;
                QCOMPARE(renderMarkdownForTerminal(text, false, 0), before + inText + after + u'\n');
                // The line at index 0 is the label line, so the code is at index 1. value()
                // returns an empty string if that line is missing, so the comparison fails without
                // an invalid access.
                const QStringList code = renderMarkdownForTerminal(u"```\n"_s + text + u"\n```"_s, false, 0).split(u'\n');
                QCOMPARE(code.value(1), before + inCode + after);
            }
        }
    }

    void codeIsVerbatim()
    {
        // The last line is 100 long at a width of 20 and must stay whole, since code is not
        // wrapped. The stars stay because no inline markup is read in code.
        const QString code = u"```\n    indented *not emphasis*\n\ttab\n"_s + QString(100, u'x') + u"\n```"_s;
        QCOMPARE(renderMarkdownForTerminal(code, false, 20),
                 u"\u2500\u2500 code "_s + line(12) + u"\n    indented *not emphasis*\n\ttab\n"_s + QString(100, u'x')
                     + u"\n"_s + line(20) + u"\n"_s);
        // A block without a language is labelled "code". The label takes 8 of the 10 columns, two
        // more fill it up, and no empty line is printed for the missing code.
        QCOMPARE(renderMarkdownForTerminal(u"~~~\n~~~"_s, false, 10), u"\u2500\u2500 code \u2500\u2500\n"_s + line(10) + u"\n"_s);
    }

    void linksShowWhereTheyLead()
    {
        // A target is added only where the text does not already show it, so the addresses in
        // angle brackets and the bare one appear once. For the javascript: link the text alone is
        // printed.
        QCOMPARE(renderMarkdownForTerminal(u"[docs](https://e.example/d) <https://e.example> <me@e.example> "
                                           "www.e.example [x](javascript:alert(1))"_s,
                                           false, 0),
                 u"docs (https://e.example/d) https://e.example me@e.example www.e.example x\n"_s);
    }

    void badgeLinksShowTheirOwnTarget()
    {
        // The image stands for its alternative text, and the target shown is that of the link
        // around it, not the image's own address. Likewise, the address inside the second link's
        // text does not become a link itself.
        QCOMPARE(renderMarkdownForTerminal(u"[![ci](https://ci.example/b.svg)](https://x.example) "
                                           "[docs at www.d.example](https://y.example)"_s,
                                           false, 0),
                 u"ci (https://x.example) docs at www.d.example (https://y.example)\n"_s);
    }

    // Failed addresses in a long text once took time growing with the square of its length.
    void rendersLongTextsOfFailedAddresses()
    {
        const QString text = u"_www."_s.repeated(200000);
        QCOMPARE(renderMarkdownForTerminal(text, false, 0), text + u'\n');
        // Without spaces the text is cut every 80 columns. The added term rounds the division up
        // and counts one line break per line: 12,500 for 1,000,000 characters. It also means that
        // no style sequence was printed.
        QCOMPARE(renderMarkdownForTerminal(text, true, 80).size(), text.size() + (text.size() + 79) / 80);
    }

    // A long reply is laid out in memory in proportion to its text: one object per character
    // once took about 120 bytes per character of a long paragraph.
    void laysOutALongParagraphInLittleMemory()
    {
        const QString sentence = u"The **quick** brown fox jumps over the *lazy* dog, see https://e.example/x and `code`. "_s;
        // The division rounds down, so the text is just under 4 Mi characters. It has no line
        // break and is therefore a single paragraph.
        const QString text = sentence.repeated(4 * 1024 * 1024 / sentence.size());
        // Read after the text has been built, so that the source itself is not counted as the
        // renderer's memory.
        const long before = peakResidentKilobytes();
        const QString shown = renderMarkdownForTerminal(text, true, 80);
        const double bytesPerCharacter = (peakResidentKilobytes() - before) * 1024.0 / text.size();
        // Makes sure that the text was really rendered; an empty result would meet the memory
        // limit without effort.
        QVERIFY(shown.size() > text.size() / 2);
        QVERIFY2(bytesPerCharacter < 60, qPrintable(u"%1 bytes per character"_s.arg(bytesPerCharacter)));
    }

    void nothingForBlankText()
    {
        // Blank input gives an empty string, without even the final line break that other output
        // ends with.
        QCOMPARE(renderMarkdownForTerminal(QString(), true, 80), QString());
        QCOMPARE(renderMarkdownForTerminal(u"\n \n\t\n"_s, true, 80), QString());
    }

    // A reply must not be able to drive the terminal: move the cursor, retitle the window,
    // write the clipboard or overwrite earlier output.
    void controlCharactersNeverReachTheTerminal_data()
    {
        QTest::addColumn<QString>("text");
        // Holds a clipboard sequence ended by a bell, a clear-screen sequence, a carriage return,
        // a delete, the one-character form of the sequence start (U+009B), and a backspace.
        const QString controls = u"\x1b]52;c;aGk=\x07 \x1b[2J \r over \x7f \u009b31m \x08"_s;
        QTest::newRow("paragraph") << u"a "_s + controls;
        QTest::newRow("heading") << u"# "_s + controls;
        QTest::newRow("list item") << u"- "_s + controls;
        QTest::newRow("quote") << u"> "_s + controls;
        QTest::newRow("code") << u"```\n"_s + controls + u"\n```"_s;
        // The label is printed in the line above the code and so is another way for the text to
        // reach the terminal.
        QTest::newRow("code label") << u"```"_s + controls + u"\nx\n```"_s;
        QTest::newRow("table cell") << u"| a |\n|---|\n| "_s + controls + u" |"_s;
        QTest::newRow("link text") << u"[\x1b[31m](https://e.example)"_s;
    }

    void controlCharactersNeverReachTheTerminal()
    {
        QFETCH(QString, text);
        // Both modes are tried, since the styled output contains escape characters of the
        // renderer's own. Those are stripped before the check.
        for (const bool styled : {false, true}) {
            const QString shown = withoutStyles(renderMarkdownForTerminal(text, styled, 80));
            for (const QChar c : shown) {
                const char16_t code = c.unicode();
                // Covers the codes below 0x20, delete, and the range from 0x80 to 0x9F. Line
                // breaks are part of the layout, and tabs are kept in code, so these two are let
                // through.
                const bool control = (code < 0x20 && code != u'\n' && code != u'\t') || (code >= 0x7f && code < 0xa0);
                QVERIFY2(!control, qPrintable(u"U+%1 in %2"_s.arg(int(code), 4, 16, QChar(u'0')).arg(shown)));
            }
        }
        // Shown as symbols, not dropped.
        QVERIFY(renderMarkdownForTerminal(text, false, 80).contains(u'\u241B'));
    }
};

TOVANIR_TEST_MAIN(TerminalMarkdownTest)
#include "tst_terminalmarkdown.moc"

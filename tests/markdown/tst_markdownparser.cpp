/*
 * Checks the Markdown block parser by comparing the blocks it returns for short texts with blocks
 * built by hand. Helper functions build the expected values, slots ending in _data pair them with
 * texts, and the slot of the same name without that ending parses and compares. Blocks only view
 * their characters, so the helpers store every expected text for the whole run. Further tests call
 * the single-line functions directly, compare hashes, let go of the source text, and measure
 * output at two lengths to catch growth that is faster than linear.
 */
#include "MarkdownPrinting.h"
#include "TestEnvironment.h"
#include "markdown/InlineText.h"
#include "markdown/Markdown.h"
#include "markdown/TerminalMarkdown.h"

#include <QSet>

using namespace Markdown;
using namespace Qt::StringLiterals;

namespace {

const QString bullet = u"\u2022"_s;
const QString openTask = u"\u2610"_s;
// U+FE0E is the variation selector that asks for text presentation, so the ticked box is two code
// units where the open one is a single unit.
const QString doneTask = u"\u2611\uFE0E"_s;

// Blocks view their texts: the expected ones are kept for the whole run.
QStringView kept(const QString &text)
{
    // Appending may move the QString objects inside the list, but not the characters they point
    // to, so views handed out earlier stay valid. That holds only as long as no entry is changed
    // or removed.
    static QStringList texts;
    texts.append(text);
    // The view is taken of the stored copy, which keeps a reference to the characters, and not of
    // the parameter, which is often a temporary.
    return texts.last();
}

QList<QStringView> kept(const QStringList &texts)
{
    // An empty list gives no views at all, which is not the same as one empty cell: a table
    // without rows depends on the difference.
    QList<QStringView> views;
    for (const QString &text : texts)
        views.append(kept(text));
    return views;
}

// These helpers return Block and not the case they build, so that QList{paragraph(...), rule()} is
// deduced as QList<Block>, the exact type of the "blocks" column.
Block paragraph(const QString &text) { return Paragraph{kept(text)}; }
Block heading(int level, const QString &text) { return Heading{level, kept(text)}; }
Block list(const QList<ListItem> &items) { return List{items}; }
// The parameters are in another order than the members of ListItem, which begin with the marker.
// The defaults describe an unindented bullet item.
ListItem item(const QString &text, int level = 0, const QString &marker = bullet) { return {marker, kept(text), level}; }
Block quote(const QString &text) { return Quote{kept(text)}; }
Block code(const QString &language, const QString &text) { return Code{kept(language), kept(text)}; }
Block table(const QStringList &header, const QList<QStringList> &rows = {})
{
    // Header and rows are taken as given, with no padding or cutting to a common length, so a test
    // can expect rows with more or fewer cells than the header.
    Table block{kept(header), {}};
    for (const QStringList &row : rows)
        block.rows.append(kept(row));
    return block;
}
Block rule() { return Rule{}; }

// The length of the blocks' printed form: a measure of how much the parser put out.
qsizetype outputSize(const Document &blocks)
{
    qsizetype size = 0;
    for (const Block &block : blocks)
        size += describe(block).size();
    return size;
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot with the same name plus _data,
// if there is one, to get its rows. QFETCH finds a column by its name and type, so both slots of a
// pair must change together.
class MarkdownParserTest : public QObject
{
    Q_OBJECT
private slots:
    void edgeCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Block>>("blocks");

        // The source has 12 characters and the expected paragraph 11: the CR goes and the LF stays
        // as the line break within the paragraph.
        QTest::newRow("CRLF joins like LF") << u"Hello\r\nworld"_s << QList{paragraph(u"Hello\nworld"_s)};
        // Two blank lines in a row separate no more than one does; no empty paragraph appears
        // between them.
        QTest::newRow("blank lines split paragraphs") << u"a\n\n\nb"_s << QList{paragraph(u"a"_s), paragraph(u"b"_s)};
        // The level comes from the opening hashes. The closing run and the space before it are
        // dropped.
        QTest::newRow("closing hashes dropped") << u"## Title ##"_s << QList{heading(2, u"Title"_s)};
        // Six is the deepest level, so a seventh hash turns the whole line into text, with its
        // hashes kept.
        QTest::newRow("seven hashes") << u"####### x"_s << QList{paragraph(u"####### x"_s)};
        // A hash with nothing after it is a heading with empty text, whereas one followed directly
        // by a letter, as in the next row, is not a heading.
        QTest::newRow("lone hash") << u"#"_s << QList{heading(1, QString())};
        QTest::newRow("hash before a letter") << u"#x"_s << QList{paragraph(u"#x"_s)};
        // The closing run needs no space before it to be dropped, which is why the text ends up as
        // "C".
        QTest::newRow("C sharp loses its hash") << u"# C#"_s << QList{heading(1, u"C"_s)};
        QTest::newRow("tilde fence") << u"~~~py\nprint(1)\n~~~\nafter"_s
                                     << QList{code(u"py"_s, u"print(1)"_s), paragraph(u"after"_s)};
        QTest::newRow("backtick fence") << u"```py\nprint(1)\n```\nafter"_s
                                        << QList{code(u"py"_s, u"print(1)"_s), paragraph(u"after"_s)};
        // With no closing fence the rest of the text is code, so "---" is a line of code here and
        // not a rule.
        QTest::newRow("unclosed fence runs to the end") << u"~~~\na\n---\nb"_s << QList{code(QString(), u"a\n---\nb"_s)};
        // Only the character that opened the fence can close it; the backticks are content.
        QTest::newRow("backticks inside a tilde block") << u"~~~\n```\nx\n~~~"_s << QList{code(QString(), u"```\nx"_s)};
        // Two spaces of indentation give level 1. The indented line without a marker joins the
        // item above and loses its indentation. Items of different levels stay side by side in one
        // flat list, with the depth held in each item.
        QTest::newRow("continuation and levels") << u"  - a\n    more\n- b"_s
                                                 << QList{list({item(u"a\nmore"_s, 1), item(u"b"_s, 0)})};
        // The blank line closes the list, so the second item starts a new List block although
        // nothing else stands between them.
        QTest::newRow("blank line ends a list") << u"- a\n\n- b"_s
                                                << QList{list({item(u"a"_s)}), list({item(u"b"_s)})};
        // A capital X ticks the box too, and the marker of "3)" is stored with a dot. Tasks and
        // numbered items share one list.
        QTest::newRow("tasks and numbers") << u"- [ ] open\n- [X] done\n3) three"_s
                                           << QList{list({item(u"open"_s, 0, openTask), item(u"done"_s, 0, doneTask),
                                                          item(u"three"_s, 0, u"3."_s)})};
        // The parser reports three cells and one cell under a header of two. Fitting rows to the
        // header is left to the renderer, which has its own test for it.
        QTest::newRow("rows keep their cell counts")
            << u"| a | b |\n|---|:-:|\n| 1 | 2 | 3 |\n| 4 |"_s
            << QList{table({u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s, u"3"_s}, {u"4"_s}})};
        QTest::newRow("table without rows") << u"a | b\n--- | ---"_s << QList{table({u"a"_s, u"b"_s})};
        // A table separator needs a pipe. Without one, "---" is a rule, and the line above stays a
        // paragraph despite its own pipe.
        QTest::newRow("dashes without a pipe are a rule") << u"a | b\n---"_s << QList{paragraph(u"a | b"_s), rule()};
        // A marker alone adds an empty line inside the quote. A line without the marker ends the
        // quote, even directly below it.
        QTest::newRow("quote with an empty line") << u"> a\n>\n> b\nc"_s << QList{quote(u"a\n\nb"_s), paragraph(u"c"_s)};
        QTest::newRow("list item ends a paragraph") << u"text\n- item"_s << QList{paragraph(u"text"_s), list({item(u"item"_s)})};
        QTest::newRow("indented line continues") << u"text\n  indented"_s << QList{paragraph(u"text\nindented"_s)};
        QTest::newRow("heading ends a list") << u"- a\n# H"_s << QList{list({item(u"a"_s)}), heading(1, u"H"_s)};
        QTest::newRow("unindented line ends a list") << u"- a\nplain"_s << QList{list({item(u"a"_s)}), paragraph(u"plain"_s)};
        QTest::newRow("spaced stars are a rule") << u"* * *"_s << QList{rule()};
        // The first dash is the marker and the rest is text: no nested list is made from a second
        // marker on the same line.
        QTest::newRow("dash item with a dash") << u"- - x"_s << QList{list({item(u"- x"_s)})};
        // The order of the tests decides here. Inside a list the item test comes first and takes
        // "- - -" as an item with the text "- -"; outside a list, as with "* * *" above, the same
        // shape is a rule.
        QTest::newRow("item test first inside a list") << u"- a\n- - -"_s << QList{list({item(u"a"_s), item(u"- -"_s)})};
        // "---" has no space after its first dash, so it fails the item test and reaches the rule
        // test even inside a list.
        QTest::newRow("rule after a list") << u"- a\n---"_s << QList{list({item(u"a"_s)}), rule()};
        QTest::newRow("rule after a paragraph") << u"text\n- - -"_s << QList{paragraph(u"text"_s), rule()};
    }

    void edgeCases()
    {
        QFETCH(QString, text);
        QFETCH(QList<Block>, blocks);
        // The Document is a temporary that lives until the comparison is done. Holding on to its
        // blocks beyond this statement would leave views into text that the document may own.
        QCOMPARE(parse(text).blocks(), blocks);
    }

    void moreCases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Block>>("blocks");

        QTest::newRow("empty") << QString() << QList<Block>{};
        // The ideographic space U+3000 counts as white space, so the third line is as blank as the
        // others.
        QTest::newRow("only white space") << u"  \n\t\n\u3000\n"_s << QList<Block>{};
        QTest::newRow("trailing line break") << u"a\n"_s << QList{paragraph(u"a"_s)};

        // Line endings.
        QTest::newRow("CRLF everywhere") << u"a\r\nb\r\n\r\n- c\r\n```\r\nx\r\n```\r\n"_s
                                         << QList{paragraph(u"a\nb"_s), list({item(u"c"_s)}), code(QString(), u"x"_s)};
        QTest::newRow("lone CR is text") << u"a\rb"_s << QList{paragraph(u"a\rb"_s)};
        // Only the CR directly before the LF belongs to the line ending; the one before it is
        // text.
        QTest::newRow("CR CR LF keeps the first CR") << u"a\r\r\nb"_s << QList{paragraph(u"a\r\nb"_s)};
        QTest::newRow("a CRLF line is blank") << u"a\n\r\nb"_s << QList{paragraph(u"a"_s), paragraph(u"b"_s)};
        // No LF follows this CR, so it is content and keeps its line from being blank, unlike the
        // CR in the row above.
        QTest::newRow("a lone CR line is not blank") << u"a\n\r"_s << QList{paragraph(u"a\n\r"_s)};
        QTest::newRow("CR in code stays") << u"```\nx\ry\n```"_s << QList{code(QString(), u"x\ry"_s)};

        // Fences.
        QTest::newRow("four backticks") << u"````python\nx\n````"_s << QList{code(u"`python"_s, u"x"_s)};
        // A block without lines is still a Code block, with empty text.
        QTest::newRow("immediately closed") << u"```\n```"_s << QList{code(QString(), QString())};
        QTest::newRow("tilde block ignores backticks") << u"~~~\nx\n```"_s << QList{code(QString(), u"x\n```"_s)};
        // The fence may be indented, and its label is trimmed. The code lines keep their own
        // indentation, which is not reduced by that of the fence, and text after the closing
        // backticks does not stop them from closing.
        QTest::newRow("code keeps indentation") << u"  ```sh  \n  cd /\n\tls\n  ``` trailing"_s
                                                << QList{code(u"sh"_s, u"  cd /\n\tls"_s)};
        QTest::newRow("fence ends a paragraph") << u"a\n```\nb\n```"_s << QList{paragraph(u"a"_s), code(QString(), u"b"_s)};

        // Headings.
        QTest::newRow("indented heading") << u"      ### deep"_s << QList{heading(3, u"deep"_s)};
        QTest::newRow("six hashes") << u"###### six"_s << QList{heading(6, u"six"_s)};
        // A space must follow the hashes; a tab does not do.
        QTest::newRow("tab after hash") << u"#\tx"_s << QList{paragraph(u"#\tx"_s)};
        // After the opening run nothing is left but a closing run, so the text is empty.
        QTest::newRow("hashes only, with space") << u"## ##"_s << QList{heading(2, QString())};
        QTest::newRow("no setext headings") << u"Title\n====="_s << QList{paragraph(u"Title\n====="_s)};
        // Dashes under a line do not make it a heading: the line stays a paragraph and the dashes
        // become a rule. Equal signs, as in the row above, are just more text.
        QTest::newRow("setext dashes are a rule") << u"Title\n-----"_s << QList{paragraph(u"Title"_s), rule()};

        // Rules.
        QTest::newRow("underscores") << u"_ _ _"_s << QList{rule()};
        // All three markers of a rule must be the same character, with at most spaces between
        // them; the next two rows break the spacing and the count.
        QTest::newRow("mixed markers") << u"*-*"_s << QList{paragraph(u"*-*"_s)};
        QTest::newRow("tabs between markers") << u"-\t-\t-"_s << QList{paragraph(u"-\t-\t-"_s)};
        QTest::newRow("two markers") << u"--"_s << QList{paragraph(u"--"_s)};

        // Lists.
        QTest::newRow("bullet without text") << u"- "_s << QList{list({item(QString())})};
        // The space after the dash is what makes an item. With it, even an item without text
        // counts, as in the row above.
        QTest::newRow("bare dash") << u"-"_s << QList{paragraph(u"-"_s)};
        // Two columns of indentation make one level, rounded down: 3 spaces give level 1 and 4
        // give level 2. A tab counts like four spaces, and one space before it does not add a
        // level.
        QTest::newRow("levels from spaces and tabs") << u"- a\n - b\n  - c\n   - d\n    - e\n\t- f\n \t- g"_s
                                                     << QList{list({item(u"a"_s, 0), item(u"b"_s, 0), item(u"c"_s, 1),
                                                                    item(u"d"_s, 1), item(u"e"_s, 2), item(u"f"_s, 2),
                                                                    item(u"g"_s, 2)})};
        QTest::newRow("plus and star bullets") << u"+ a\n* b"_s << QList{list({item(u"a"_s), item(u"b"_s)})};
        // Only one space after the box belongs to the marker; the second stays in the text.
        QTest::newRow("task text keeps its spaces") << u"- [x]  two"_s << QList{list({item(u" two"_s, 0, doneTask)})};
        QTest::newRow("task box needs a space after") << u"- [x]"_s << QList{list({item(u"[x]"_s)})};
        // The digits are kept as written, leading zeros included, and nothing is renumbered. Only
        // a closing parenthesis changes, into a dot.
        QTest::newRow("numbered markers as written") << u"1. one\n2) two\n007. bond"_s
                                                     << QList{list({item(u"one"_s, 0, u"1."_s), item(u"two"_s, 0, u"2."_s),
                                                                    item(u"bond"_s, 0, u"007."_s)})};
        QTest::newRow("numbers of one to three digits") << u"0. a\n10. b\n99) c\n100. d\n07. e"_s
                                                        << QList{list({item(u"a"_s, 0, u"0."_s), item(u"b"_s, 0, u"10."_s),
                                                                       item(u"c"_s, 0, u"99."_s), item(u"d"_s, 0, u"100."_s),
                                                                       item(u"e"_s, 0, u"07."_s)})};
        // Check boxes are looked for after bullets only, so here the brackets stay in the text.
        QTest::newRow("numbers have no check boxes") << u"1. [ ] x"_s << QList{list({item(u"[ ] x"_s, 0, u"1."_s)})};
        QTest::newRow("number without text") << u"1."_s << QList{paragraph(u"1."_s)};
        QTest::newRow("number before text") << u"1.x"_s << QList{paragraph(u"1.x"_s)};
        QTest::newRow("nine digits") << u"123456789. nine"_s << QList{list({item(u"nine"_s, 0, u"123456789."_s)})};
        // Nine digits are the limit, as the row above shows; a tenth makes the line a paragraph.
        QTest::newRow("ten digits") << u"1234567890. ten"_s << QList{paragraph(u"1234567890. ten"_s)};
        QTest::newRow("Arabic-Indic digits") << u"\u0663. three"_s << QList{list({item(u"three"_s, 0, u"\u0663."_s)})};
        QTest::newRow("Devanagari digits") << u"\u0967\u0966) ten"_s << QList{list({item(u"ten"_s, 0, u"\u0967\u0966."_s)})};
        QTest::newRow("full-width digits") << u"\uFF11. one"_s << QList{list({item(u"one"_s, 0, u"\uFF11."_s)})};
        // Each of these digits takes two code units, so a check of single units would not
        // recognise them.
        QTest::newRow("digits beyond the BMP") << u"\U0001D7D9\U0001D7DA. twelve"_s
                                               << QList{list({item(u"twelve"_s, 0, u"\U0001D7D9\U0001D7DA."_s)})};
        // The limit of nine holds for the digits of other scripts too.
        QTest::newRow("ten Devanagari digits") << u"\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F\u0966. x"_s
                                               << QList{paragraph(u"\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F\u0966. x"_s)};
        QTest::newRow("continuation needs indentation") << u"- a\n  b\nc"_s
                                                        << QList{list({item(u"a\nb"_s)}), paragraph(u"c"_s)};
        QTest::newRow("quote ends a list") << u"- a\n> q"_s << QList{list({item(u"a"_s)}), quote(u"q"_s)};
        QTest::newRow("fence ends a list") << u"- a\n  ```\n  x"_s << QList{list({item(u"a"_s)}), code(QString(), u"  x"_s)};
        // The no-break space is not indentation, so the line is no list item, yet it is trimmed
        // from the front of the paragraph.
        QTest::newRow("no-break space is no indentation") << u"\u00A0- x"_s << QList{paragraph(u"- x"_s)};

        // Quotes.
        QTest::newRow("quote containing pipes") << u"> a | b\n> --- | ---\n> 1 | 2"_s
                                                << QList{quote(u"a | b\n--- | ---\n1 | 2"_s)};
        // One marker is removed from each line and the rest is not read as a quote again. The
        // space after the marker is optional, and the marker itself may be indented.
        QTest::newRow("doubled marker loses one") << u">> deep\n  >x"_s << QList{quote(u"> deep\nx"_s)};
        QTest::newRow("quote ends a paragraph") << u"a\n> b"_s << QList{paragraph(u"a"_s), quote(u"b"_s)};

        // Tables.
        QTest::newRow("list item with a separator is a table") << u"- a | b\n--- | ---\n- 1 | 2"_s
                                                               << QList{table({u"- a"_s, u"b"_s}, {{u"- 1"_s, u"2"_s}})};
        QTest::newRow("no pipe ends the rows") << u"a|b\n-|-\n1|2\nplain"_s
                                               << QList{table({u"a"_s, u"b"_s}, {{u"1"_s, u"2"_s}}), paragraph(u"plain"_s)};
        // Only the outermost pipes are borders. In "||x|" the first pipe is dropped and the second
        // ends an empty cell, which leaves two cells.
        QTest::newRow("empty cells stay") << u"|a||b|\n|-|-|-|\n||x|"_s
                                          << QList{table({u"a"_s, QString(), u"b"_s}, {{QString(), u"x"_s}})};
        // Cells are split before any inline markup is read, so the pipe inside the backticks
        // counts. The header then has three cells over a separator of two, and the table is still
        // accepted.
        QTest::newRow("pipe in a code span splits") << u"a | `x|y`\n--|--"_s << QList{table({u"a"_s, u"`x"_s, u"y`"_s})};
        // A header is looked for only where a block starts. Once a paragraph is open, the pipe
        // line and the separator just continue it.
        QTest::newRow("a pipe line is not a header later") << u"text\na | b\n--- | ---"_s
                                                           << QList{paragraph(u"text\na | b\n--- | ---"_s)};
        QTest::newRow("separator needs a dash") << u"a | b\n| : |"_s << QList{paragraph(u"a | b\n| : |"_s)};
        // Within a table the test for a pipe comes before the one for a quote marker.
        QTest::newRow("a quote line with a pipe is a row") << u"a|b\n-|-\n> q | x"_s
                                                           << QList{table({u"a"_s, u"b"_s}, {{u"> q"_s, u"x"_s}})};

        // Characters are grapheme clusters: a mark joins the character before it.
        QTest::newRow("accented hash") << u"#\u0301 x"_s << QList{paragraph(u"#\u0301 x"_s)};
        QTest::newRow("accented closing hash stays") << u"# x #\u0301"_s << QList{heading(1, u"x #\u0301"_s)};
        QTest::newRow("accented dash") << u"-\u0301 x"_s << QList{paragraph(u"-\u0301 x"_s)};
        // The space and the mark form one character, which is no longer a space, so the dash has
        // no space after it and starts no item.
        QTest::newRow("accented space after a bullet") << u"- \u0301x"_s << QList{paragraph(u"- \u0301x"_s)};
        QTest::newRow("accented rule marker") << u"---\u0301"_s << QList{paragraph(u"---\u0301"_s)};
        QTest::newRow("accented leading space is kept") << u" \u0301a"_s << QList{paragraph(u" \u0301a"_s)};
        QTest::newRow("accented pipe is no cell border") << u"a |\u0301 b\n|---|"_s << QList{paragraph(u"a |\u0301 b\n|---|"_s)};
        QTest::newRow("accented quote marker") << u">\u0301 a"_s << QList{paragraph(u">\u0301 a"_s)};
        // U+0060 is a backtick, and the mark makes it a different character, which leaves two
        // plain backticks where a fence needs three.
        QTest::newRow("accented fence") << u"``\u0060\u0301x"_s << QList{paragraph(u"``\u0060\u0301x"_s)};
        // A digit that carries a mark is still a digit, and the mark is kept in the marker.
        QTest::newRow("accented digit counts once") << u"1\u0301. x"_s << QList{list({item(u"x"_s, 0, u"1\u0301."_s)})};
        QTest::newRow("ideographic space is trimmed") << u"\u3000# Title\u3000"_s << QList{heading(1, u"Title"_s)};
        QTest::newRow("emoji cells") << u"| \U0001F44D\U0001F3FD | a |\n|---|---|"_s
                                     << QList{table({u"\U0001F44D\U0001F3FD"_s, u"a"_s})};
    }

    void moreCases()
    {
        QFETCH(QString, text);
        QFETCH(QList<Block>, blocks);
        QCOMPARE(parse(text).blocks(), blocks);
    }

    void tableCells_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("outer pipes") << u"| a | b |"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("no outer pipes") << u"a|b"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("only a trailing pipe") << u"a|b|"_s << QStringList{u"a"_s, u"b"_s};
        // A line gives at least one cell: one pipe, two pipes and an empty line all come out as a
        // single empty cell.
        QTest::newRow("single pipe") << u"|"_s << QStringList{QString()};
        QTest::newRow("double pipe") << u"||"_s << QStringList{QString()};
        QTest::newRow("empty line") << QString() << QStringList{QString()};
        QTest::newRow("cells trimmed of tabs") << u"\t|\ta\t|\tb |"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("cells trimmed of spaces and tabs") << u"|  \t x y \t | \u00E9 |"_s << QStringList{u"x y"_s, u"\u00E9"_s};
        QTest::newRow("cells trimmed of other spaces") << u"| \u00A0a | b\u3000 |"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("space carrying a mark stays") << u"| a \u0301| b |"_s << QStringList{u"a \u0301"_s, u"b"_s};
    }

    void tableCells()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, cells);
        // The cells are compared as views by their characters, so it does not matter that the two
        // sides lie in different memory.
        QCOMPARE(Markdown::tableCells(line), kept(cells));
    }

    void lineTestsOnTheirOwn()
    {
        // The qualified name picks the parser's function, since a helper above is also called
        // heading. Views of these literals need no kept(), because literals last for the whole
        // run.
        QCOMPARE(Markdown::heading(u"### a ###"), std::optional(Heading{3, u"a"}));
        QVERIFY(!Markdown::heading(u"####### a"_s));
        QVERIFY(Markdown::isRule(u"- - -"_s));
        QVERIFY(!Markdown::isRule(u"-- -*"_s));
        // Two tabs count as eight columns, which is level 4.
        QCOMPARE(Markdown::listItem(u"\t\t5) x"), std::optional(ListItem{u"5."_s, u"x", 4}));
        QVERIFY(!Markdown::listItem(u"   "_s));
        QVERIFY(Markdown::isTableSeparator(u"  |:--|--:|  "_s));
        // The missing pipe alone decides this one; in the line below it is the one cell that holds
        // something other than dashes and colons.
        QVERIFY(!Markdown::isTableSeparator(u"-----"_s));
        QVERIFY(!Markdown::isTableSeparator(u"|---|x|"_s));
    }

    void equalBlocksHashAlike()
    {
        const QString text = u"# T\n\n- a\n- b\n\n| x |\n|---|\n| 1 |\n\n---\n\n```c\nint x;\n```"_s;
        // Two texts of the same characters, so that equal views into different memory are compared.
        const Document firstDocument = parse(text);
        // Building a QString from a pointer and a length copies the characters, where a plain copy
        // of the string would share its buffer.
        const Document secondDocument = parse(QString(text.constData(), text.size()));
        const QList<Block> &first = firstDocument.blocks();
        const QList<Block> &second = secondDocument.blocks();
        QCOMPARE(first, second);
        // The comparison above leaves the test on a mismatch, so both lists have the same length
        // here and the index is valid for each.
        for (qsizetype i = 0; i < first.size(); ++i)
            QCOMPARE(qHash(first[i]), qHash(second[i]));
        // The text has five blocks, no two of them equal. If equal blocks had different hashes,
        // the set could keep both copies and grow beyond five.
        QSet<Block> distinct(first.begin(), first.end());
        distinct.unite(QSet<Block>(second.begin(), second.end()));
        QCOMPARE(distinct.size(), first.size());
        // The case is part of the value: an empty paragraph is not an empty quote.
        QVERIFY(Block(Paragraph{}) != Block(Quote{}));
        // Unequal values may share a hash in general, but both texts are empty here, so this asks
        // for the case to be part of the hash as well.
        QVERIFY(qHash(Block(Paragraph{})) != qHash(Block(Quote{})));
    }

    // Blocks view the text they were read from, or text of the document's own where lines were
    // joined after dropping characters; neither may depend on the caller's string living on.
    void blocksOutliveTheirText()
    {
        // Paragraph, quote and list item each lose characters when their lines are joined, while
        // the table cells and the code can be plain slices of the text, so both kinds of storage
        // are covered.
        QString text = u"para\r\ngraph\n\n> a\n> b\n\n- item\n  more\n\n| x | y |\n|---|---|\n| 1 | 2 |\n\n```c\ncode\n```"_s;
        const QList<Block> expected{paragraph(u"para\ngraph"_s), quote(u"a\nb"_s), list({item(u"item\nmore"_s)}),
                                    table({u"x"_s, u"y"_s}, {{u"1"_s, u"2"_s}}), code(u"c"_s, u"code"_s)};
        std::optional<Document> original = parse(text);
        text.fill(u'#');
        text.clear();
        text.squeeze();
        // The copy is taken before the move, which gives up the original's contents. Destroying
        // the original then shows whether the copy or the moved document still leaned on it.
        const Document copy = *original;
        Document moved = std::move(*original);
        original.reset();
        QCOMPARE(copy.blocks(), expected);
        QCOMPARE(moved.blocks(), expected);
    }

    // Ten times the lines must give ten times the output, whatever the line repeats; a parser
    // or renderer that went back over earlier lines would show it here. The inline patterns
    // need fewer lines to show it.
    void outputGrowsLinearly_data()
    {
        // The number in each row is the larger count; the test also runs a tenth of it.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("lines");
        QTest::newRow("bullets") << u"- "_s << 100'000;
        QTest::newRow("quote markers") << u">"_s << 100'000;
        QTest::newRow("pipes") << u"|"_s << 100'000;
        QTest::newRow("table rows") << u"|-|"_s << 10'000;
        // No closing parenthesis occurs anywhere, so not one of these links can be completed.
        QTest::newRow("open links") << u"[a]("_s << 10'000;
        QTest::newRow("stars") << u"*a **"_s << 10'000;
        QTest::newRow("backticks") << u"` ``"_s << 10'000;
    }

    void outputGrowsLinearly()
    {
        QFETCH(QString, line);
        QFETCH(int, lines);
        // Measures the same repeated line three ways: the parser's blocks, the inline text, and
        // the styled terminal output at 80 columns.
        const auto sizes = [&line](int count) {
            const QString text = (line + u'\n').repeated(count);
            return std::tuple{outputSize(parse(text)), inlineText(text).size(),
                              renderMarkdownForTerminal(text, true, 80).size()};
        };
        const auto [parsed, inlined, rendered] = sizes(lines / 10);
        const auto [parsedTenfold, inlinedTenfold, renderedTenfold] = sizes(lines);
        // The extra 100 leave room for parts that do not scale exactly. With 5,000 for the tenth,
        // up to 50,100 is accepted for the whole; smaller output passes as well.
        QVERIFY2(parsedTenfold <= 10 * parsed + 100, qPrintable(u"%1 vs %2"_s.arg(parsedTenfold).arg(parsed)));
        QVERIFY2(inlinedTenfold <= 10 * inlined + 100, qPrintable(u"%1 vs %2"_s.arg(inlinedTenfold).arg(inlined)));
        QVERIFY2(renderedTenfold <= 10 * rendered + 100, qPrintable(u"%1 vs %2"_s.arg(renderedTenfold).arg(rendered)));
    }
};

// The class is declared in a .cpp file, so the moc output for Q_OBJECT is included below it.
TOVANIR_TEST_MAIN(MarkdownParserTest)
#include "tst_markdownparser.moc"

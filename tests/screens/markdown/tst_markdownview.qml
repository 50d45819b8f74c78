import QtQuick
import QtTest
import Tovanir.Common
import Tovanir.Markdown
import Tovanir.Testing
import "../shared"

ScreenTestCase {
    id: test
    name: "MarkdownView"

    readonly property string longReply: [
        "# Weekend plan",
        "A short trip with **two** stops and a [map](https://example.com/map).",
        "## Packing",
        "- Water *and* snacks",
        "  - a **warm** layer",
        "- [ ] book the train",
        "- [x] charge the camera",
        "3) print the tickets",
        "> Leave before eight: the roads fill up.",
        "| Stop | Distance | Time |",
        "|---|:-:|---|",
        "| Lake | 12 km |",
        "| Ridge | 30 km | 2 h | extra | more |",
        "```python",
        "def distance(a, b):",
        "    return abs(a - b)",
        "```",
        "---",
        "Have fun."
    ].join("\n")

    Component {
        id: markdownView
        Rectangle {
            property alias text: view.text
            property alias view: view
            width: test.width
            height: test.height
            color: Theme.background
            MarkdownView {
                id: view
                x: 16
                y: 12
                width: parent.width - 32
                text: ""
            }
        }
    }

    // The (role, name) pairs a screen reader finds under `item`, in order.
    function accessibleTexts(item) {
        let found = []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible)
                continue
            if (child.Accessible.name !== "" && !child.Accessible.ignored)
                found.push({ role: child.Accessible.role, name: child.Accessible.name, item: child })
            found = found.concat(accessibleTexts(child))
        }
        return found
    }

    function names(item) {
        return accessibleTexts(item).map(entry => entry.name)
    }

    function show(text) {
        const page = createTemporaryObject(markdownView, test, { text: text })
        waitForRendering(page)
        return page
    }

    function test_blocksAreLaidOutAndReadable() {
        const page = show(longReply)
        const texts = accessibleTexts(page.view)
        const headings = texts.filter(entry => entry.role === Accessible.Heading).map(entry => entry.name)
        compare(headings, ["Weekend plan", "Packing"])
        const all = texts.map(entry => entry.name)
        verify(all.includes("A short trip with two stops and a map."), "inline Markdown is read without its marks")
        verify(all.includes("Water and snacks"))
        verify(all.includes("a warm layer"))
        verify(all.includes(Testing.translated("MarkdownBlocks", "To do:") + " book the train"))
        verify(all.includes(Testing.translated("MarkdownBlocks", "Done:") + " charge the camera"))
        verify(all.includes("3. print the tickets"), "a numbered marker is kept as written")
        verify(all.includes("Leave before eight: the roads fill up."))
        verify(all.includes("def distance(a, b):\n    return abs(a - b)"), "code is read verbatim")
        verify(all.includes("Have fun."))
        page.destroy()
    }

    function test_listMarkersAreShownVerbatimAndIndented() {
        const page = show("- one\n  - **two**\n- [ ] three\n- [X] four\n07. seven")
        const markers = []
        const rows = []
        function collect(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.leftPadding !== undefined && child.children.length === 2 && child.children[0].text !== undefined
                        && child.children[1].textFormat !== undefined) {
                    markers.push(child.children[0].text)
                    rows.push(child)
                }
                collect(child)
            }
        }
        collect(page.view)
        compare(markers, ["•", "•", "☐", "\u2611\ufe0e", "07."])
        compare(rows[0].leftPadding, 0)
        compare(rows[1].leftPadding, 18, "level 1 is indented 18")
        verify(rows[1].children[1].textFormat === TextEdit.RichText, "bold text is drawn as rich text")
        verify(rows[1].children[1].displayText.indexOf("<b>two</b>") >= 0, "the word between double asterisks is bold")
        verify(rows[0].children[1].textFormat === TextEdit.PlainText, "plain items stay plain text")
        page.destroy()
    }

    function test_tableRowsHaveTheHeadersCellCount() {
        const page = show("| a | b | c |\n|---|---|---|\n| 1 |\n| 1 | 2 | 3 | 4 | 5 |")
        const texts = accessibleTexts(page.view)
        const header = texts.filter(entry => entry.role === Accessible.ColumnHeader)
        compare(header.map(entry => entry.name), ["a", "b", "c"])
        verify(header[0].item.font.bold, "the header is bold")
        const cells = []
        function collect(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.Accessible.role === Accessible.Cell)
                    cells.push(child.text)
                collect(child)
            }
        }
        collect(page.view)
        compare(cells, ["1", "", "", "1", "2", "3"], "short rows are filled, long rows cut")
        page.destroy()
    }

    function test_wideTableScrollsSideways() {
        const wide = "| " + Array(12).fill("a long column title").join(" | ") + " |\n|" + Array(12).fill("---").join("|") + "|"
        const page = show(wide)
        const flickables = []
        function collect(item) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.contentWidth !== undefined && child.flickableDirection !== undefined)
                    flickables.push(child)
                collect(child)
            }
        }
        collect(page.view)
        compare(flickables.length, 1)
        verify(flickables[0].contentWidth > flickables[0].width, "the table keeps its width and scrolls")
        compare(flickables[0].width, page.view.width, "the table does not widen the reply")
        page.destroy()
    }

    function test_copyPutsExactlyTheCodeOnTheClipboard() {
        const code = "let x = 1\n\tindented <b>not html</b>"
        const page = show("Try:\n~~~\n" + code + "\n~~~")
        const button = findChild(page.view, "copyCodeButton")
        verify(button)
        compare(button.text, Testing.translated("CodeBlockView", "Copy"))
        const labels = accessibleTexts(page.view).map(entry => entry.name)
        verify(labels.includes(Testing.translated("CodeBlockView", "code")), "a block without a language is labelled code")
        mouseClick(button)
        compare(Testing.clipboardText(), code)
        compare(button.text, Testing.translated("CodeBlockView", "Copied"))
        tryCompare(button, "text", Testing.translated("CodeBlockView", "Copy"), 3000)
        page.destroy()
    }

    // The code blocks under the item, by their labels.
    function codeBlocks(item) {
        let blocks = {}
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.language !== undefined && child.code !== undefined)
                blocks[child.language] = child
            Object.assign(blocks, codeBlocks(child))
        }
        return blocks
    }

    // A labelled block shows its text at once and takes its colours when they are ready; the
    // text, the copy and what a screen reader hears stay the plain code.
    function test_codeIsColouredByItsLanguageAndCopiesPlain_data() {
        return [
            { tag: "Python", language: "python", code: "def area(r):\n    return 3.14 * r * r  # round" },
            { tag: "Rust", language: "rust", code: "fn main() {\n    let s = \"hi there\";\n    let n = 42;\n}" },
            { tag: "C++ by its alias", language: "c++", code: "int main() {\n    puts(\"all done\");\n    return 100;\n}" },
        ]
    }

    function test_codeIsColouredByItsLanguageAndCopiesPlain(data) {
        const page = show("```" + data.language + "\n" + data.code + "\n```")
        const block = codeBlocks(page.view)[data.language]
        const text = findChild(block, "codeText")
        compare(text.text, data.code)
        tryVerify(() => block.coloured, 10000)
        tryVerify(() => Testing.pixelsOfColour(text, Testing.codeColour("keyword", Theme.dark)) > 0, 2000,
                  "keywords show in their colour")
        // Smoothed edges of plain text come out grey, never blue: strings and numbers are.
        verify(Testing.pixelsOfColour(text, Testing.codeColour("string", Theme.dark))
               + Testing.pixelsOfColour(text, Testing.codeColour("number", Theme.dark)) > 0)
        compare(text.text, data.code)
        compare(text.Accessible.name, data.code)
        mouseClick(findChild(page.view, "copyCodeButton"))
        compare(Testing.clipboardText(), data.code)
        page.destroy()
    }

    // Blocks are highlighted one after another, so once the second is coloured the first has
    // had its answer: none, for a label no highlighter knows.
    function test_anUnknownLabelStaysPlain() {
        const code = "def area(r): return r  # not coloured"
        const page = show("```klingon\n" + code + "\n```\n\n```python\n" + code + "\n```")
        const blocks = codeBlocks(page.view)
        const python = findChild(blocks.python, "codeText")
        const klingon = findChild(blocks.klingon, "codeText")
        tryVerify(() => blocks.python.coloured, 10000)
        tryVerify(() => Testing.pixelsOfColour(python, Testing.codeColour("keyword", Theme.dark)) > 0, 2000)
        verify(!blocks.klingon.coloured)
        compare(Testing.pixelsOfColour(klingon, Testing.codeColour("keyword", Theme.dark)), 0)
        page.destroy()
    }

    function test_screenshotOfHighlightedCode() {
        const page = show(["Here is the function:",
                           "```cpp",
                           "#include <vector>",
                           "",
                           "// Adds the numbers up.",
                           "int sum(const std::vector<int> &numbers) {",
                           "    int total = 0;",
                           "    for (int n : numbers)",
                           "        total += n;",
                           "    return total;",
                           "}",
                           "```",
                           "```json",
                           "{\"name\": \"Tovanir\", \"stars\": 5, \"dark\": true}",
                           "```"].join("\n"))
        tryVerify(() => codeBlocks(page.view).cpp.coloured && codeBlocks(page.view).json.coloured, 10000)
        waitForRendering(page)
        Testing.screenshot(page, "code-highlighted")
        page.destroy()
    }

    function test_blankTextGivesNoBlocks() {
        const page = show("\n   \n\n")
        compare(page.view.height, 0)
        compare(names(page.view).length, 0)
        page.destroy()
    }

    function test_screenshotOfALongReply() {
        const page = show(longReply)
        Testing.screenshot(page, "formatted-reply")
        page.destroy()
    }
}

import QtQuick
import QtTest
import Tovanir.Chat
import Tovanir.Common
import Tovanir.Testing
import "../shared"

// A long reply in the conversation: the keyboard and the wheel reach its first heading a page
// or a step at a time, and a click in the message field under it leaves memory settled.
ScreenTestCase {
    id: test
    name: "LongReply"
    width: 520

    // About 80 KB of Markdown between a first and a last heading: sections of paragraphs, a
    // list and code, then a table of 200 rows.
    readonly property string longReply: {
        const blocks = ["# First heading"]
        for (let section = 1; section <= 10; ++section) {
            blocks.push("## Section " + section)
            for (let paragraph = 1; paragraph <= 20; ++paragraph)
                blocks.push("Paragraph " + paragraph + " of section " + section + ": the **quick** brown fox "
                            + "jumps over the lazy dog by the river, and then the quick brown fox jumps back.")
            const items = []
            for (let item = 1; item <= 20; ++item)
                items.push("- item " + item + " of section " + section)
            blocks.push(items.join("\n"))
            blocks.push("```js\nconst section = " + section + "\n```")
        }
        const rows = ["| Row | Place |", "|---|---|"]
        for (let row = 1; row <= 200; ++row)
            rows.push("| " + row + " | Town " + row + " |")
        blocks.push(rows.join("\n"))
        blocks.push("## Last heading")
        return blocks.join("\n\n")
    }

    Component {
        id: chatView
        ChatView {
            anchors.fill: parent
        }
    }

    function init() {
        Testing.resetStandIn()
        Testing.storeAPIKey("sk-standin")
        App.startUp()
        tryVerify(() => ChatStore.loaded)
    }

    function cleanup() {
        Testing.newChat()
        Testing.removeAPIKey()
    }

    // The heading of that text among the list's delegates, or null.
    function heading(item, text) {
        if (item.Accessible.role === Accessible.Heading && item.Accessible.name === text && item.visible)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = heading(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    // Whether the heading is wholly inside the list's viewport.
    function inView(list, text) {
        const item = heading(list.contentItem, text)
        if (!item)
            return false
        const top = item.mapToItem(list, 0, 0).y
        return top >= 0 && top + item.height <= list.height
    }

    // The first delegate in the viewport and its y there.
    function marker(list) {
        for (let y = list.contentY; y < list.contentY + list.height; y += 4) {
            const item = list.itemAt(list.width / 2, y)
            if (item)
                return { item: item, y: item.mapToItem(list, 0, 0).y }
        }
        fail("no row in view")
    }

    // Sends "Write a long guide", answered with the long reply, and waits for it to be shown.
    function openOnLongReply() {
        Testing.script({ endings: [{ output: [{ type: "message", id: "msg_long", status: "completed",
                                                role: "assistant",
                                                content: [{ type: "output_text", text: longReply,
                                                            annotations: [] }] }] }] })
        const view = createTemporaryObject(chatView, test)
        findChild(view, "messageField").forceActiveFocus()
        findChild(view, "composer").composer.text = "Write a long guide"
        mouseClick(findChild(view, "sendButton"))
        const list = findChild(view, "messageList")
        tryVerify(() => inView(list, "Last heading"), 20000, "the reply's end is shown")
        // The list's own scroll to the newest message has ended once the view stays still.
        let last = list.contentY
        let since = Date.now()
        tryVerify(() => {
            if (list.contentY !== last) {
                last = list.contentY
                since = Date.now()
            }
            return Date.now() - since > 600
        }, 10000, "the list settles")
        return view
    }

    function test_pageUpReachesTheFirstHeadingAPageAtATime() {
        const list = findChild(openOnLongReply(), "messageList")
        list.forceActiveFocus()
        let pages = 0
        while (!inView(list, "First heading") && pages < 200) {
            const before = marker(list)
            keyClick(Qt.Key_PageUp)
            ++pages
            if (!list.atYBeginning) {
                verify(before.item.parent !== null, "page " + pages + " skipped the rows in view")
                const moved = before.item.mapToItem(list, 0, 0).y - before.y
                verify(moved > list.height / 2, "page " + pages + " moved " + moved + " px")
            }
        }
        verify(inView(list, "First heading"), "reached after " + pages + " pages")
        verify(pages > 10, "the reply is many pages long")

        keyClick(Qt.Key_End)
        tryVerify(() => inView(list, "Last heading"), 3000, "End shows the last heading")
        keyClick(Qt.Key_Home)
        tryVerify(() => inView(list, "First heading"), 3000, "Home shows the first heading")
        keyClick(Qt.Key_PageDown)
        verify(!inView(list, "First heading"), "Page Down leaves it")
    }

    function test_theWheelReachesTheFirstHeading() {
        const list = findChild(openOnLongReply(), "messageList")
        let steps = 0
        let stalled = 0
        while (!inView(list, "First heading") && steps < 3000 && stalled < 20) {
            const before = marker(list)
            mouseWheel(list, list.width / 2, list.height / 2, 0, 120)
            wait(20)
            ++steps
            const moved = before.item.mapToItem(list, 0, 0).y - before.y
            stalled = moved > 0 ? 0 : stalled + 1
        }
        verify(inView(list, "First heading"), "reached after " + steps + " wheel steps")
    }

    function test_aClickInTheFieldUnderALongReplyLeavesMemorySettled() {
        const view = openOnLongReply()
        const field = findChild(view, "messageField")
        mouseClick(field)
        verify(field.activeFocus)
        wait(2000)
        const before = Testing.residentKilobytes()
        wait(8000)
        const growth = (Testing.residentKilobytes() - before) / 1024
        verify(growth < 30, "memory grew by " + growth.toFixed(1) + " MB in 8 s")
    }
}

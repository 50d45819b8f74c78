import QtQuick
import QtTest
import Tovanir.Chat
import Tovanir.Common
import Tovanir.Testing
import "../shared"

// The conversation on the real stores against the stand-in: replies come in, images are made,
// replies are stopped and fail, and New chat clears everything.
ScreenTestCase {
    id: test
    name: "ChatView"
    width: 520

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

    function send(view, text) {
        findChild(view, "messageField").forceActiveFocus()
        findChild(view, "composer").composer.text = text
        mouseClick(findChild(view, "sendButton"))
        compare(findChild(view, "messageField").text, "", "a sent message leaves the field")
    }

    // The visible item of that name in the last message.
    function inLastMessage(view, name) {
        const list = findChild(view, "messageList")
        let last = list.itemAtIndex(list.count - 1)
        if (!last) {
            list.positionViewAtEnd()
            last = list.itemAtIndex(list.count - 1)
        }
        const item = last ? findChild(last, name) : null
        return item && item.visible ? item : null
    }

    function test_emptyChatShowsOnlyOnceLoaded() {
        const view = createTemporaryObject(chatView, test)
        verify(findChild(view, "emptyChat").visible)
        verify(!findChild(view, "newChatButton").enabled)
        Testing.screenshot(view, "chat-empty")
    }

    function test_aSentMessageThinksThenShowsTheReply() {
        const view = createTemporaryObject(chatView, test)
        send(view, "Tell me about owls")
        tryVerify(() => inLastMessage(view, "thinking") !== null, 3000, "Thinking shows while pending")
        const thinking = inLastMessage(view, "thinking")
        tryVerify(() => thinking.seconds >= 1, 3000, "its seconds count up")
        compare(thinking.Accessible.name.indexOf(Testing.translated("MessageView", "Thinking")), 0)
        tryVerify(() => inLastMessage(view, "replyText") !== null, 15000, "the reply replaces it")
        verify(inLastMessage(view, "replyText").text.length > 0)
        verify(inLastMessage(view, "thinking") === null)
        Testing.screenshot(view, "chat-reply")
        verify(inLastMessage(view, "copyButton") !== null, "a finished reply offers copy")
        verify(!findChild(view, "emptyChat").visible)
        verify(findChild(view, "newChatButton").enabled)
    }

    function test_drawACatShowsThePlaceholderThenTheImageInTheViewer() {
        const view = createTemporaryObject(chatView, test)
        send(view, "draw a cat")
        tryVerify(() => inLastMessage(view, "creatingImage") !== null, 10000, "Creating image shows")
        tryVerify(() => inLastMessage(view, "generatedImage") !== null, 20000, "then the image")
        verify(inLastMessage(view, "creatingImage") === null)
        const list = findChild(view, "messageList")
        list.positionViewAtIndex(list.count - 1, ListView.Beginning)
        const image = inLastMessage(view, "generatedImage")
        compare(image.Accessible.name, Testing.translated("GeneratedImageView", "Generated image"))
        verify(image.width <= 440)
        tryVerify(() => image.contentItem.loaded, 5000)
        Testing.screenshot(view, "chat-image")
        mouseClick(image)
        tryCompare(view, "viewing", image.parent.fileName)
        tryVerify(() => findChild(view, "imageViewer").visible, 3000, "the image opens in the viewer")
    }

    function test_stopShowsStoppedAndCancelsOnce() {
        Testing.script({ pollsUntilDone: 100000 })
        const view = createTemporaryObject(chatView, test)
        send(view, "Write a long story")
        tryVerify(() => findChild(view, "stopButton").visible, 3000)
        verify(!findChild(view, "sendButton").visible)
        tryVerify(() => Testing.requestCount("GET", "/v1/responses/") > 0, 5000, "the reply is polled")
        mouseClick(findChild(view, "stopButton"))
        tryVerify(() => inLastMessage(view, "stopped") !== null, 3000)
        tryVerify(() => findChild(view, "sendButton").visible)
        tryVerify(() => Testing.requestCount("POST", "/v1/responses/") === 1, 5000, "one cancel request")
        wait(2500)
        compare(Testing.requestCount("POST", "/v1/responses/"), 1, "and no more")
    }

    function test_aFailedReplyOffersItsButtonsOnlyWhenLast() {
        Testing.script({ faults: [{ route: "create", count: 1, status: 401,
                                    body: '{"error":{"message":"Incorrect API key provided.","type":"invalid_request_error","code":"invalid_api_key"}}' }] })
        const view = createTemporaryObject(chatView, test)
        send(view, "Hello")
        tryVerify(() => inLastMessage(view, "errorText") !== null, 10000)
        const update = inLastMessage(view, "updateKeyButton")
        const retry = inLastMessage(view, "retryButton")
        verify(update !== null && retry !== null)
        verify(update.mapToItem(view, 0, 0).x < retry.mapToItem(view, 0, 0).x, "Update API key comes first")
        Testing.screenshot(view, "chat-error")

        send(view, "Hello again")
        tryVerify(() => inLastMessage(view, "replyText") !== null, 15000)
        const list = findChild(view, "messageList")
        const failed = list.itemAtIndex(1)
        verify(findChild(failed, "errorText").visible, "the earlier failure still shows its text")
        verify(!findChild(failed, "retryButton").visible)
        verify(!findChild(failed, "updateKeyButton").visible)
    }

    function test_newChatRemovesTheMessagesAndTheirBlobs() {
        const view = createTemporaryObject(chatView, test)
        send(view, "draw a cat")
        tryVerify(() => inLastMessage(view, "generatedImage") !== null, 20000)
        verify(Testing.blobNames().length > 0)
        mouseClick(findChild(view, "newChatButton"))
        const dialog = findChild(view, "newChatDialog")
        tryVerify(() => dialog.opened)
        mouseClick(findChild(dialog.footer, "confirmButton"))
        tryCompare(findChild(view, "messageList"), "count", 0)
        compare(Testing.blobNames(), [])
        tryVerify(() => findChild(view, "emptyChat").visible, 1000, "the empty view shows again")
    }
}

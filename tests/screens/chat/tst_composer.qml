import QtQuick
import QtTest
import Tovanir.Chat
import Tovanir.Common
import Tovanir.Testing
import "../shared"

// The composer's rules on the real chat store: when sending is allowed, what attaching and
// removing photos leaves in the blob folder, problems, and dictation from the virtual microphone.
ScreenTestCase {
    id: test
    name: "Composer"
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
        Testing.removeGroqKey()
        Testing.clearClipboard()
    }

    function composerOf(view) {
        return findChild(view, "composer").composer
    }

    // Whether every attached photo has been prepared and stored.
    function allPrepared(composer) {
        for (let i = 0; i < composer.attachments.count; ++i) {
            if (composer.attachments.fileName(i) === "")
                return false
        }
        return true
    }

    // The message shown at a row; delegates are made as the list lays itself out.
    function messageAt(view, index) {
        const list = findChild(view, "messageList")
        tryVerify(() => list.itemAtIndex(index) !== null)
        return list.itemAtIndex(index).message
    }

    function test_sendingConditions_data() {
        return [
            { tag: "empty", text: "", photos: 0, pending: false, sendable: false },
            { tag: "only spaces and line breaks", text: "  \n\t ", photos: 0, pending: false, sendable: false },
            { tag: "text", text: "Hello", photos: 0, pending: false, sendable: true },
            { tag: "a photo and blank text", text: " \n", photos: 1, pending: false, sendable: true },
            { tag: "a reply under way", text: "Hello", photos: 0, pending: true, sendable: false },
        ]
    }

    function test_sendingConditions(data) {
        if (data.pending)
            Testing.script({ pollsUntilDone: 100000 })
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        if (data.pending) {
            composer.text = "first"
            verify(composer.send())
            tryVerify(() => findChild(view, "stopButton").visible)
        }
        for (let i = 0; i < data.photos; ++i)
            composer.attachFiles([Testing.writePicture("photo" + i + ".png", 300, 200)])
        tryVerify(() => allPrepared(composer), 5000)
        findChild(view, "messageField").text = data.text
        compare(composer.canSend, data.sendable)
        compare(findChild(view, "sendButton").enabled && findChild(view, "sendButton").visible, data.sendable)
        if (!data.sendable)
            return
        const before = ChatStore.loaded ? findChild(view, "messageList").count : 0
        mouseClick(findChild(view, "sendButton"))
        tryCompare(findChild(view, "messageList"), "count", before + 2)
        compare(composer.text, "")
        compare(composer.attachments.count, 0)
        const sent = messageAt(view, before)
        compare(sent.text, data.text.trim())
        compare(sent.photos.length, data.photos)
    }

    function test_enterSendsAndShiftEnterStartsANewLine() {
        const view = createTemporaryObject(chatView, test)
        const field = findChild(view, "messageField")
        field.forceActiveFocus()
        keyClick(Qt.Key_H)
        keyClick(Qt.Key_I)
        keyClick(Qt.Key_Return, Qt.ShiftModifier)
        keyClick(Qt.Key_O)
        compare(field.text, "hi\no")
        keyClick(Qt.Key_Return)
        tryCompare(findChild(view, "messageList"), "count", 2)
        compare(messageAt(view, 0).text, "hi\no")
        compare(field.text, "")
    }

    function test_aPhotoBeingPreparedBlocksSendingAndThePlaceholderShows() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        composer.text = "Look"
        composer.attachFiles([Testing.writePicture("large.png", 4000, 3000)])
        compare(composer.attachments.count, 1)
        compare(composer.attachments.fileName(0), "", "a placeholder while the photo is prepared")
        verify(!composer.canSend)
        verify(findChild(view, "attachmentStrip").visible)
        tryVerify(() => composer.attachments.fileName(0) !== "", 10000)
        verify(composer.canSend)
        Testing.screenshot(view, "composer-attachments")
    }

    function test_removingAPlaceholderWhilePreparedLeavesNoBlob() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        const before = Testing.blobNames()
        composer.attachFiles([Testing.writePicture("big.png", 4000, 3000)])
        const strip = findChild(view, "attachmentStrip")
        tryVerify(() => findChild(strip, "removePhoto") !== null)
        waitForRendering(strip)
        mouseClick(findChild(strip, "removePhoto"))
        tryVerify(() => composer.attachments.count === 0)
        // Preparing a photo of that size takes well under this.
        wait(3000)
        compare(Testing.blobNames(), before)
    }

    function test_removingAFinishedPhotoDeletesItsBlob() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        composer.attachFiles([Testing.writePicture("small.jpg", 200, 150)])
        tryVerify(() => composer.attachments.fileName(0) !== "", 5000)
        verify(Testing.blobNames().indexOf(composer.attachments.fileName(0)) >= 0)
        mouseClick(findChild(findChild(view, "attachmentStrip"), "removePhoto"))
        tryVerify(() => Testing.blobNames().length === 0)
    }

    function test_anUnreadablePhotoIsDroppedWithAProblemAndTheOthersGoThrough() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        composer.attachFiles([Testing.writePicture("broken.png.txt", 0, 0), Testing.writePicture("fine.png", 120, 90)])
        tryCompare(composer, "problem", Testing.translated("Composer", "Couldn't read that photo."), 5000)
        tryVerify(() => composer.attachments.count === 1 && composer.attachments.fileName(0) !== "", 5000)
    }

    function test_pasteAttachesTheClipboardPicture() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        Testing.clearClipboard()
        composer.pasteImage()
        compare(composer.problem, Testing.translated("Composer", "There is no image to paste."))
        Testing.putPictureOnClipboard(64, 48)
        findChild(view, "messageField").forceActiveFocus()
        keySequence(StandardKey.Paste)
        compare(composer.attachments.count, 1)
        tryVerify(() => composer.attachments.fileName(0) !== "", 5000)
        verify(Testing.blobNames().indexOf(composer.attachments.fileName(0)) >= 0)
    }

    // Image files copied in a file manager are attached; other files paste as their paths.
    function test_copiedFilesPasteAsAttachmentsWhenTheyAreImages_data() {
        return [
            { tag: "images and a text file", files: ["copied.png", "copied.jpg", "notes.txt"], attached: 2 },
            { tag: "only a text file", files: ["notes.txt"], attached: 0 },
        ]
    }

    function test_copiedFilesPasteAsAttachmentsWhenTheyAreImages(data) {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        const urls = data.files.map(name => name.endsWith(".txt") ? Testing.makeFile(name, "notes")
                                                                  : Testing.writePicture(name, 80, 60))
        Testing.putFilesOnClipboard(urls)
        const field = findChild(view, "messageField")
        field.forceActiveFocus()
        keySequence(StandardKey.Paste)
        compare(composer.attachments.count, data.attached)
        if (data.attached > 0) {
            compare(field.text, "", "no path is pasted as text")
            tryVerify(() => allPrepared(composer), 5000)
        } else {
            verify(field.text.endsWith("notes.txt"), field.text)
        }
    }

    function test_aPickOfMoreThanTenPhotosIsCutWithAWord() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        let photos = []
        for (let i = 0; i < 12; ++i)
            photos.push(Testing.writePicture("pick" + i + ".png", 40, 30))
        composer.attachFiles(photos)
        compare(composer.attachments.count, 10)
        compare(composer.problem, Testing.translated(
                    "Composer", "Only the first %n photos were attached: that is the most one pick can add.", 10))
        tryVerify(() => findChild(view, "problemBanner").visible)
        tryVerify(() => allPrepared(composer), 10000)
    }

    // A photo that cannot be stored (the disk is full) says why, in the system's words.
    function test_aPhotoThatCannotBeStoredSaysWhy() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        const photo = Testing.writePicture("to-store.png", 300, 200)
        Testing.limitFileSize(64)
        composer.attachFiles([photo])
        tryVerify(() => composer.problem !== "", 5000)
        Testing.endFileSizeLimit()
        compare(composer.problem, Testing.translated("Composer", "Couldn't save that photo: %1.")
                                         .arg(Testing.fileTooLargeReason()))
        compare(composer.attachments.count, 0)
    }

    function test_aNewerProblemStaysItsFullFourSeconds() {
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        composer.showProblem("First")
        wait(2000)
        composer.showProblem("Second")
        wait(2500)
        compare(composer.problem, "Second", "the first one's timer leaves it alone")
        verify(findChild(view, "problemBanner").visible)
        tryCompare(composer, "problem", "", 2500)
        tryVerify(() => !findChild(view, "problemBanner").visible)
    }

    function test_dictationWithoutAGroqKeyAsksForOne() {
        const view = createTemporaryObject(chatView, test)
        mouseClick(findChild(view, "dictateButton"))
        const alert = findChild(view, "groqKeyAlert")
        tryVerify(() => alert.opened)
        compare(composerOf(view).dictation.phase, Dictation.Idle)
        alert.reject()
    }

    function test_dictationAppendsTheHeardWords_data() {
        return [
            { tag: "after a word", text: "Note:", expected: "Note: This is a dictated message." },
            { tag: "after a space", text: "Note: ", expected: "Note: This is a dictated message." },
            { tag: "into an empty field", text: "", expected: "This is a dictated message." },
        ]
    }

    function test_dictationAppendsTheHeardWords(data) {
        Testing.storeGroqKey("gsk_standin")
        const view = createTemporaryObject(chatView, test)
        const composer = composerOf(view)
        composer.text = data.text
        mouseClick(findChild(view, "dictateButton"))
        tryCompare(composer.dictation, "phase", Dictation.Recording, 10000)
        verify(findChild(view, "recordingBox").visible)
        verify(!findChild(view, "messageFieldBox").visible)
        verify(!composer.canSend, "no sending while recording")
        compare(findChild(view, "dictateButton").Accessible.name, Testing.translated("ComposerView", "Transcribe"))
        if (!Testing.speak("please remind me to buy milk"))
            skip("needs the virtual microphone of scripts/test-session")
        tryVerify(() => composer.dictation.seconds >= 2, 8000)
        verify(/^0:0[2-9]$/.test(findChild(view, "recordingClock").text), findChild(view, "recordingClock").text)
        if (data.tag === "after a word")
            Testing.screenshot(view, "composer-recording")
        mouseClick(findChild(view, "dictateButton"))
        tryCompare(composer.dictation, "phase", Dictation.Idle, 15000)
        compare(composer.text, data.expected)
    }
}

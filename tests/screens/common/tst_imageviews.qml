import QtQuick
import QtQuick.Controls
import QtTest
import Tovanir.Common
import Tovanir.Testing
import "../shared"

ScreenTestCase {
    id: test
    name: "ImageViews"

    Component {
        id: generatedImage
        Rectangle {
            property alias image: image
            property alias save: save
            width: test.width
            height: test.height
            color: Theme.background
            Column {
                x: 16
                y: 16
                spacing: 8
                StoredImageView {
                    id: image
                    width: Math.min(test.width - 32, 440)
                    height: width / aspectRatio
                    maxPixelSize: 1400
                    radius: 18
                    Accessible.name: "Generated image"
                }
                SaveImageButton {
                    id: save
                    fileName: image.fileName
                }
            }
        }
    }

    Component {
        id: spy
        SignalSpy {}
    }

    Component {
        id: imageViewer
        ImageViewer {}
    }

    function test_storedImageLoadsAndKeepsItsShape() {
        const name = Testing.storeTestImage(600, 400)
        const page = createTemporaryObject(generatedImage, test)
        page.image.fileName = name
        tryVerify(() => page.image.loaded, 5000)
        compare(page.image.aspectRatio, 1.5)
        fuzzyCompare(page.image.height, page.image.width / 1.5, 1)
        Testing.screenshot(page, "generated-image")
    }

    function test_aMissingBlobShowsThePlaceholder() {
        const page = createTemporaryObject(generatedImage, test)
        page.image.fileName = "5B0E7B56-8E43-4C52-9C57-2D3C2E1F0A99.png"
        tryVerify(() => page.image.failed, 5000)
        verify(!page.image.loaded)
        const other = Testing.storeTestImage(200, 200)
        page.image.fileName = other
        tryVerify(() => page.image.loaded, 5000, "a new file starts a new load")
    }

    function test_aNameOutsideTheBlobFolderIsRefused() {
        const page = createTemporaryObject(generatedImage, test)
        page.image.fileName = "../conversation.json"
        tryVerify(() => page.image.failed, 5000)
    }

    function doubleTap(item) {
        for (let i = 0; i < 2; ++i) {
            touchEvent(item).press(0, item, item.width / 2, item.height / 2).commit()
            touchEvent(item).release(0, item, item.width / 2, item.height / 2).commit()
        }
    }

    function test_viewerZoomsAndCloses() {
        const name = Testing.storeTestImage(800, 600)
        const viewer = createTemporaryObject(imageViewer, test)
        viewer.show(name)
        tryCompare(viewer, "opened", true)
        const image = findChild(viewer.contentItem, "viewerImage")
        tryVerify(() => image.loaded, 5000)
        Testing.screenshot(viewer.contentItem, "image-viewer")

        // A double tap (test mouse events are stamped apart, so no mouse click pair is double)
        doubleTap(image)
        tryCompare(viewer, "zoom", 2.5, 2000, "a double tap zooms to 2.5")
        // Apart from the first pair, or the taps would count on as a triple.
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)
        doubleTap(image)
        tryCompare(viewer, "zoom", 1, 2000, "a second double tap returns to rest")

        for (let i = 0; i < 20; ++i)
            mouseWheel(image, image.width / 2, image.height / 2, 0, 240)
        compare(viewer.zoom, 6, "the wheel zooms up to 6")
        for (let i = 0; i < 40; ++i)
            mouseWheel(image, image.width / 2, image.height / 2, 0, -240)
        compare(viewer.zoom, 1, "and back down to 1")
        compare(viewer.offset, Qt.point(0, 0))

        // Zoomed, a drag down pans instead of closing.
        viewer.zoomBy(2, Qt.point(0, 0))
        mouseDrag(image, image.width / 2, image.height / 3, 0, 150)
        verify(viewer.opened)
        verify(viewer.offset.y > 100, "the drag moved the image")
        viewer.rest()
        tryCompare(viewer, "zoom", 1, 2000)

        // At rest, a swipe down of more than 120 closes.
        mouseDrag(image, image.width / 2, image.height / 3, 0, 150)
        tryCompare(viewer, "opened", false)

        viewer.show(name)
        tryCompare(viewer, "opened", true)
        compare(viewer.zoom, 1, "the viewer opens at rest")
        keyClick(Qt.Key_Escape)
        tryCompare(viewer, "opened", false, 2000, "Esc closes")
    }

    function test_saveButtonStates_data() {
        return [
            { tag: "writable Pictures folder", writable: true, result: Testing.translated("SaveImageButton", "Saved") },
            { tag: "Pictures folder that cannot be written", writable: false, result: Testing.translated("SaveImageButton", "Couldn't save") },
        ]
    }

    function test_saveButtonStates(data) {
        const folder = Testing.usePicturesFolder(data.writable)
        const name = Testing.storeTestImage(300, 200)
        const page = createTemporaryObject(generatedImage, test)
        page.image.fileName = name
        compare(page.save.text, Testing.translated("SaveImageButton", "Save"))
        const enabledChanges = createTemporaryObject(spy, test, { target: page.save, signalName: "enabledChanged" })
        mouseClick(page.save)
        tryCompare(page.save, "text", data.result, 5000)
        compare(enabledChanges.count, 2, "the button could not be pressed while it saved, and only then")
        if (data.writable)
            compare(Testing.fileNames(folder + "/Tovanir Chat"), [name])
        tryCompare(page.save, "text", Testing.translated("SaveImageButton", "Save"), 3000, "after 2 seconds the button reads Save again")
        verify(page.save.enabled)
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common

// A stored image over the whole window, on black, always dark. Declare one anywhere in a screen
// (it lays itself over the window) and call show(fileName); closed() tells when it went away.
//
// Zoom from 1 to 6: pinch, the mouse wheel (around the pointer), double-click or double-tap
// (2.5, or back to the whole image), and the keys + - 0. Drag to pan while zoomed; at rest a
// swipe down of more than 120 closes, as do Esc and the Close button. Below the image: Save and
// Share.
Popup {
    id: viewer
    objectName: "imageViewer"

    property string fileName

    // The zoom and pan, and their values at the end of the last pinch or drag.
    property real zoom: 1
    property real settledZoom: 1
    property point offset: Qt.point(0, 0)
    property point settledOffset: Qt.point(0, 0)

    readonly property real minimumZoom: 1
    readonly property real maximumZoom: 6
    readonly property real doubleTapZoom: 2.5

    function show(file) {
        spring.stop()
        fileName = file
        zoom = settledZoom = 1
        offset = settledOffset = Qt.point(0, 0)
        open()
    }

    function clampedZoom(value) {
        return Math.min(maximumZoom, Math.max(minimumZoom, value))
    }

    // Springs to a zoom and an offset, and settles there.
    function animateTo(targetZoom, targetOffset) {
        spring.stop()
        zoomAnimation.to = targetZoom
        offsetAnimation.to = targetOffset
        settledZoom = targetZoom
        settledOffset = targetOffset
        spring.start()
    }

    function rest() {
        animateTo(1, Qt.point(0, 0))
    }

    function toggleZoom() {
        if (zoom > 1)
            rest()
        else
            animateTo(doubleTapZoom, offset)
    }

    // Zooms by a factor keeping the point `around` (relative to the image's centre) in place.
    function zoomBy(factor, around) {
        spring.stop()
        const next = clampedZoom(zoom * factor)
        if (next <= 1) {
            zoom = settledZoom = 1
            offset = settledOffset = Qt.point(0, 0)
            return
        }
        const ratio = next / zoom
        offset = settledOffset = Qt.point(around.x - (around.x - offset.x) * ratio,
                                          around.y - (around.y - offset.y) * ratio)
        zoom = settledZoom = next
    }

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    Material.theme: Material.Dark

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 }
    }

    background: Rectangle {
        color: "black"
    }

    ParallelAnimation {
        id: spring
        NumberAnimation {
            id: zoomAnimation
            target: viewer
            property: "zoom"
            duration: 500
            easing.type: Easing.OutCubic
        }
        PropertyAnimation {
            id: offsetAnimation
            target: viewer
            property: "offset"
            duration: 500
            easing.type: Easing.OutCubic
        }
    }

    Item {
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => {
            const centre = Qt.point(0, 0)
            if (event.key === Qt.Key_Plus || event.key === Qt.Key_Equal)
                viewer.zoomBy(1.25, centre)
            else if (event.key === Qt.Key_Minus)
                viewer.zoomBy(0.8, centre)
            else if (event.key === Qt.Key_0)
                viewer.rest()
            else
                return
            event.accepted = true
        }

        Item {
            id: stage
            anchors.fill: parent
            clip: true

            StoredImageView {
                id: image
                objectName: "viewerImage"
                anchors.fill: parent
                fileName: viewer.fileName
                maxPixelSize: 0
                fillMode: Image.PreserveAspectFit
                Accessible.name: qsTr("Image")
                transform: [
                    Scale {
                        origin.x: image.width / 2
                        origin.y: image.height / 2
                        xScale: viewer.zoom
                        yScale: viewer.zoom
                    },
                    Translate {
                        x: viewer.offset.x
                        y: viewer.offset.y
                    }
                ]
            }

            PinchHandler {
                target: null
                onUpdated: {
                    if (active)
                        viewer.zoom = viewer.clampedZoom(viewer.settledZoom * activeScale)
                }
                onActiveChanged: {
                    if (active) {
                        spring.stop()
                        return
                    }
                    viewer.settledZoom = viewer.zoom
                    if (viewer.zoom <= 1)
                        viewer.rest()
                }
            }

            DragHandler {
                id: drag
                target: null
                dragThreshold: 10
                property real lastDown: 0
                onTranslationChanged: {
                    lastDown = translation.y
                    if (active && viewer.zoom > 1)
                        viewer.offset = Qt.point(viewer.settledOffset.x + translation.x,
                                                 viewer.settledOffset.y + translation.y)
                }
                onActiveChanged: {
                    if (active) {
                        lastDown = 0
                        return
                    }
                    if (viewer.zoom > 1)
                        viewer.settledOffset = viewer.offset
                    else if (lastDown > 120)
                        viewer.close()
                }
            }

            TapHandler {
                onDoubleTapped: viewer.toggleZoom()
            }

            WheelHandler {
                target: null
                onWheel: event => {
                    const around = Qt.point(event.x - stage.width / 2, event.y - stage.height / 2)
                    viewer.zoomBy(Math.pow(1.0015, event.angleDelta.y), around)
                }
            }
        }

        ToolBar {
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            background: Rectangle {
                color: Qt.rgba(0.11, 0.11, 0.12, 0.8)
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingMedium
                anchors.rightMargin: Theme.spacingMedium

                ToolButton {
                    objectName: "closeViewerButton"
                    text: qsTr("Close")
                    font: Theme.body
                    Accessible.name: text
                    onClicked: viewer.close()
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        ToolBar {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            position: ToolBar.Footer
            background: Rectangle {
                color: Qt.rgba(0.11, 0.11, 0.12, 0.8)
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: Theme.spacingMedium
                anchors.rightMargin: Theme.spacingMedium

                SaveImageButton {
                    objectName: "viewerSaveButton"
                    flat: true
                    fileName: viewer.fileName
                    foreground: "white"
                }
                Item {
                    Layout.fillWidth: true
                }
                ToolButton {
                    id: shareButton
                    objectName: "viewerShareButton"
                    text: qsTr("Share")
                    Accessible.name: text
                    onClicked: shareMenu.popup(shareButton, 0, -shareMenu.height)
                    contentItem: Row {
                        spacing: Theme.spacingSmall
                        Icon {
                            symbol: "square.and.arrow.up"
                            color: "white"
                            size: shareButton.font.pixelSize * 1.4
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: shareButton.text
                            color: "white"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }

        ImageShareMenu {
            id: shareMenu
            fileName: viewer.fileName
        }
    }
}

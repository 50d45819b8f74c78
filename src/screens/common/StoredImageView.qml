pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tovanir.Common

// An image from the blob store, decoded off the UI thread at no more than maxPixelSize on its
// longer side (0: full size). Until it is there, a square of the secondary background with a
// spinner; a blob that is missing or does not decode shows the "photo" symbol instead. Size it
// from aspectRatio, for example `height: width / aspectRatio`. Set Accessible.name where the
// image means something.
Item {
    id: view

    property string fileName
    property int maxPixelSize: 0
    property alias fillMode: image.fillMode
    // Rounds the corners, clipping the image to them.
    property real radius: 0

    readonly property bool loaded: image.status === Image.Ready
    readonly property bool failed: image.status === Image.Error
    // Width over height of the image, 1 (a square) until it is loaded.
    readonly property real aspectRatio: loaded && image.implicitHeight > 0
                                        ? image.implicitWidth / image.implicitHeight : 1

    implicitWidth: loaded ? image.implicitWidth : 120
    implicitHeight: loaded ? image.implicitHeight : 120
    Accessible.role: Accessible.Graphic

    Rectangle {
        id: placeholder
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width
        radius: view.radius
        color: Theme.secondaryBackground
        visible: !view.loaded

        BusyIndicator {
            anchors.centerIn: parent
            running: !view.loaded && !view.failed
            visible: running
        }
        Icon {
            anchors.centerIn: parent
            symbol: "photo"
            size: Math.min(placeholder.width / 3, 48)
            color: Theme.tertiaryText
            visible: view.failed
        }
    }

    Image {
        id: image
        anchors.fill: parent
        source: StoredImages.source(view.fileName, view.maxPixelSize)
        fillMode: Image.PreserveAspectFit
        // The display cache behind the provider keeps decoded images; a second cache here
        // would only hold the same pixels twice.
        cache: false
        smooth: true
        visible: view.loaded
        // Rounded corners through a mask, only for the images that have them.
        layer.enabled: view.radius > 0
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: image.width
                height: image.height
                radius: view.radius
            }
        }
    }
}

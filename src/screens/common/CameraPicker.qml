pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia

// The camera shown full screen: a live picture with a shutter button; a taken picture is
// handed to picked and the camera closes. Offered only where a video input exists
// (MediaDevices.videoInputs). The capture pipeline exists only while the camera shows, so a
// screen that merely offers it starts no media framework.
Popup {
    id: picker

    signal picked(var picture)

    parent: Overlay.overlay
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    background: Rectangle { color: "black" }

    // A repeater of one item while the camera shows, none otherwise.
    Repeater {
        model: picker.visible ? 1 : 0

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            CaptureSession {
                camera: Camera {
                    active: true
                }
                imageCapture: ImageCapture {
                    id: capture
                    onImageCaptured: (requestId, preview) => {
                        picker.picked(preview)
                        picker.close()
                    }
                }
                videoOutput: output
            }

            VideoOutput {
                id: output
                Layout.fillWidth: true
                Layout.fillHeight: true
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: Theme.pageMargin

                Button {
                    text: qsTr("Cancel")
                    onClicked: picker.close()
                }
                Item { Layout.fillWidth: true }
                RoundButton {
                    objectName: "takePicture"
                    implicitWidth: 64
                    implicitHeight: 64
                    enabled: capture.readyForCapture
                    Accessible.name: qsTr("Take Photo")
                    icon.width: 0
                    onClicked: capture.capture()
                    contentItem: Icon {
                        symbol: "camera"
                        color: "black"
                    }
                    background: Rectangle {
                        radius: width / 2
                        color: "white"
                    }
                }
                Item { Layout.fillWidth: true }
                Item { implicitWidth: 80 }
            }
        }
    }
}

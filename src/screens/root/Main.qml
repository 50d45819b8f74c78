import QtQuick

// The app's one window: phone-shaped at first, freely resizable, light or dark after the
// desktop.
AppWindow {
    width: 420
    height: 860
    minimumWidth: 320
    minimumHeight: 480
    visible: true
    title: qsTr("Tovanir Chat")

    RootView {
        anchors.fill: parent
    }
}

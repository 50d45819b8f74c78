import QtQuick
import Qt5Compat.GraphicalEffects

// The app's logo at size × size: the artwork's own rounded square (corner radius 0.225 × size)
// with a soft shadow below. Decorative, so hidden from accessibility.
Item {
    id: logo

    property real size: 88

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        id: artwork
        anchors.fill: parent
        source: "qrc:/Tovanir/Common/Logo.svg"
        sourceSize.width: logo.size * 2
        sourceSize.height: logo.size * 2
        smooth: true
        visible: false
    }

    DropShadow {
        anchors.fill: artwork
        source: artwork
        color: Qt.rgba(0, 0, 0, 0.15)
        radius: 12
        samples: 25
        horizontalOffset: 0
        verticalOffset: 6
    }
}

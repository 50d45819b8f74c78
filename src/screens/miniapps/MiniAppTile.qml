import QtQuick
import Tovanir.Common

// The mini app's badge: a rounded square in the accent colour with the sparkles symbol.
Rectangle {
    implicitWidth: 40
    implicitHeight: 40
    radius: Theme.cardRadius
    gradient: Gradient {
        GradientStop { position: 0.0; color: Qt.lighter(Theme.accent, 1.25) }
        GradientStop { position: 1.0; color: Theme.accent }
    }

    Icon {
        anchors.centerIn: parent
        symbol: "sparkles"
        color: Theme.textOnAccent
        size: Theme.tileIconSize
    }
}

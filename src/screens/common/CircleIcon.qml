import QtQuick

// A symbol at semibold weight centred in a 38 × 38 circle: white on the accent colour when
// prominent, otherwise the text colour on the secondary background.
Rectangle {
    id: circle

    required property string symbol
    property bool prominent: false

    implicitWidth: 38
    implicitHeight: 38
    radius: width / 2
    color: prominent ? Theme.accent : Theme.secondaryBackground

    Icon {
        anchors.centerIn: parent
        symbol: circle.symbol
        size: Theme.body.pixelSize * 1.3
        font.weight: Font.DemiBold
        color: circle.prominent ? Theme.textOnAccent : Theme.primaryText
    }
}

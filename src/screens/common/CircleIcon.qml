import QtQuick

// A symbol at semibold weight centred in a circle of the controls' size: white on the accent
// colour when prominent, otherwise the text colour on the secondary background.
Rectangle {
    id: circle

    required property string symbol
    property bool prominent: false

    implicitWidth: Theme.controlSize
    implicitHeight: Theme.controlSize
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

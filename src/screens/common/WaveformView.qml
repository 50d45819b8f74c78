pragma ComponentBehavior: Bound
import QtQuick

// The level meter of a recording: one bar per level, newest on the right, as many of the
// latest levels as fit at one bar every 5 pixels.
Item {
    id: waveform

    // Levels from 0 to 1, oldest first.
    property list<real> levels
    readonly property int count: Math.min(Math.floor(width / 5), levels.length)

    implicitHeight: 26
    implicitWidth: 5 * levels.length

    Repeater {
        model: waveform.count

        Rectangle {
            required property int index
            readonly property real level: waveform.levels[waveform.levels.length - waveform.count + index]

            x: waveform.width - (waveform.count - index) * 5
            width: 3
            height: Math.max(3, level * waveform.height)
            anchors.verticalCenter: parent.verticalCenter
            radius: 1.5
            color: Theme.accent
        }
    }
}

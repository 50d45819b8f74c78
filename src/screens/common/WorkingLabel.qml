import QtQuick
import QtQuick.Controls

// A live label of work in progress: the title pulsing, and the whole seconds since startedAt.
Row {
    id: label

    required property string title
    // The start of the work, as a JavaScript Date.
    required property date startedAt
    property font font: Theme.body
    property date now: new Date()

    readonly property int seconds: Math.max(0, Math.floor((now - startedAt) / 1000))

    spacing: Theme.spacingMedium
    Accessible.role: Accessible.StaticText
    Accessible.name: title + " " + qsTr("%n s", "elapsed seconds, read aloud", seconds)

    Timer {
        interval: 1000
        repeat: true
        running: label.visible
        triggeredOnStart: true
        onTriggered: label.now = new Date()
    }

    Label {
        text: label.title
        font: label.font
        color: Theme.secondaryText
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true

        SequentialAnimation on opacity {
            loops: Animation.Infinite
            running: label.visible
            NumberAnimation { from: 1.0; to: 0.45; duration: 900; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 0.45; to: 1.0; duration: 900; easing.type: Easing.InOutQuad }
        }
    }

    Label {
        //: elapsed whole seconds, as in "12s"
        text: qsTr("%1s").arg(label.seconds)
        font.family: Theme.monospaceFamily
        font.pixelSize: label.font.pixelSize
        color: Theme.tertiaryText
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.MiniApps

// Run or Stop, the raw request, Start over, and the last import problem under them.
FormSection {
    id: section

    required property MiniAppRunner runner

    signal run()
    signal startOver()
    signal openRaw(int part)

    objectName: "actionsSection"
    Layout.fillWidth: true
    footerShown: runner.problem !== ""

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.formInset
        Layout.rightMargin: 8
        Layout.minimumHeight: Theme.actionRowHeight
        Button {
            objectName: "runButton"
            visible: !section.runner.running
            text: qsTr("Run")
            font.weight: Font.DemiBold
            highlighted: true
            icon.width: 0
            enabled: section.runner.canRun
            onClicked: section.run()
        }
        Button {
            objectName: "stopButton"
            visible: section.runner.running
            text: qsTr("Stop")
            icon.width: 0
            Material.background: Theme.red
            Material.foreground: Theme.textOnAccent
            onClicked: section.runner.stop()
        }
        Item { Layout.fillWidth: true }
        ToolButton {
            objectName: "rawRequestButton"
            visible: section.runner.hasRawRequest
            text: Symbols.glyph("curlybraces")
            font.family: Symbols.family
            font.pixelSize: Theme.tileIconSize
            Accessible.name: qsTr("Raw JSON")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            onClicked: section.openRaw(RawJSONDocument.Request)
        }
    }
    FormButton {
        objectName: "startOverButton"
        text: qsTr("Start over")
        destructive: true
        enabled: section.runner.canStartOver
        onClicked: section.startOver()
    }

    footer: Label {
        objectName: "problemText"
        Layout.fillWidth: true
        text: section.runner.problem
        font: Theme.footnote
        color: Theme.red
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}

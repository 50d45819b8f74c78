pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.Messages
import Tovanir.MiniApps

// The run's result as a message, with its raw response.
FormSection {
    id: section

    required property MiniAppRunner runner

    signal viewImage(string fileName)
    signal openRaw(int part)

    objectName: "resultSection"
    Layout.fillWidth: true
    visible: runner.hasResult
    title: qsTr("Result")

    MessageView {
        message: section.runner.result
        isLast: true
        Layout.fillWidth: true
        Layout.margins: Theme.formInset
        onViewImage: fileName => section.viewImage(fileName)
        onRetry: section.runner.retry()
        onUpdateKey: SettingsStore.forgetAPIKey()
    }
    RowLayout {
        visible: section.runner.hasRawResponse
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Item { Layout.fillWidth: true }
        ToolButton {
            objectName: "rawResponseButton"
            text: Symbols.glyph("curlybraces")
            font.family: Symbols.family
            font.pixelSize: Theme.tileIconSize
            Accessible.name: qsTr("Raw JSON")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            onClicked: section.openRaw(RawJSONDocument.Response)
        }
    }
}

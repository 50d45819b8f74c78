import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Tovanir.Common

// The desktop's share sheet for a reply's text: copy it, save it as a Markdown file where the
// user chooses, or open it with the default application. Open it with popup() from a Share
// button, or put it inside another Menu as the "Share" submenu.
Menu {
    id: menu

    property string text

    title: qsTr("Share")

    MenuItem {
        objectName: "copyTextItem"
        text: qsTr("Copy")
        onTriggered: Clipboard.setText(menu.text)
    }
    MenuItem {
        objectName: "saveTextItem"
        text: qsTr("Save As…")
        onTriggered: saveDialog.open()
    }
    MenuItem {
        objectName: "openTextItem"
        text: qsTr("Open With Default App")
        onTriggered: actions.openText(menu.text)
    }

    ShareActions {
        id: actions
        onFailed: message => notice.show(message)
    }

    FileDialog {
        id: saveDialog
        title: qsTr("Save As")
        fileMode: FileDialog.SaveFile
        selectedFile: actions.suggestedTextLocation()
        nameFilters: [qsTr("Markdown (*.md)"), qsTr("Text (*.txt)")]
        onAccepted: actions.saveText(menu.text, selectedFile)
    }

    ShareNotice {
        id: notice
    }
}

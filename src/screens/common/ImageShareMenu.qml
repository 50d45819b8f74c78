import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Tovanir.Common

// The desktop's share sheet for a stored image: copy it, save a copy where the user chooses,
// or open it with the default application. Open it with popup() from a Share button, or put it
// inside another Menu, where it becomes the "Share" submenu.
Menu {
    id: menu

    property string fileName

    title: qsTr("Share")

    MenuItem {
        objectName: "copyImageItem"
        text: qsTr("Copy Image")
        onTriggered: actions.copyImage(menu.fileName)
    }
    MenuItem {
        objectName: "saveImageCopyItem"
        text: qsTr("Save a Copy…")
        onTriggered: saveDialog.open()
    }
    MenuItem {
        objectName: "openImageItem"
        text: qsTr("Open With Default App")
        onTriggered: actions.openImage(menu.fileName)
    }

    ShareActions {
        id: actions
        onFailed: message => notice.show(message)
    }

    FileDialog {
        id: saveDialog
        title: qsTr("Save a Copy")
        fileMode: FileDialog.SaveFile
        selectedFile: actions.suggestedImageLocation(menu.fileName)
        nameFilters: [qsTr("Images (*.png *.jpg *.jpeg)")]
        onAccepted: actions.saveImageCopy(menu.fileName, selectedFile)
    }

    ShareNotice {
        id: notice
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tovanir.Common

// The title of the chat: the app's name over the two selected models; a click opens the menu
// that chooses them (the account's list is fetched again each time it opens, once it works).
ToolButton {
    id: button

    signal openSettings()

    Accessible.name: qsTr("Models")
    Accessible.description: SettingsStore.textModel + " · " + SettingsStore.imageModel
    onClicked: menu.popup(button, (button.width - menu.width) / 2, button.height)

    contentItem: Column {
        spacing: 1

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 4

            Label {
                text: qsTr("Tovanir Chat")
                font: Theme.headline
                color: Theme.primaryText
                anchors.verticalCenter: parent.verticalCenter
            }
            Icon {
                symbol: "chevron.down"
                size: Theme.caption2.pixelSize * 1.4
                font.bold: true
                color: Theme.primaryText
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Label {
            objectName: "selectedModels"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, button.parent ? button.parent.width - 140 : implicitWidth)
            elide: Text.ElideRight
            text: SettingsStore.textModel + " · " + SettingsStore.imageModel
            font: Theme.caption2
            color: Theme.secondaryText
        }
    }

    Menu {
        id: menu
        objectName: "modelMenu"
        onAboutToShow: SettingsStore.refreshModels()

        Menu {
            id: textMenu
            //: a submenu, followed by the selected model's name
            title: qsTr("Text model") + " · " + SettingsStore.textModel

            Instantiator {
                model: SettingsStore.textModels
                delegate: MenuItem {
                    required property string modelData
                    text: modelData
                    checkable: true
                    checked: modelData === SettingsStore.textModel
                    onTriggered: SettingsStore.setTextModel(modelData)
                }
                onObjectAdded: (index, item) => textMenu.insertItem(index, item)
                onObjectRemoved: (index, item) => textMenu.removeItem(item)
            }
        }
        Menu {
            id: imageMenu
            //: a submenu, followed by the selected model's name
            title: qsTr("Image model") + " · " + SettingsStore.imageModel

            Instantiator {
                model: SettingsStore.imageModels
                delegate: MenuItem {
                    required property string modelData
                    text: modelData
                    checkable: true
                    checked: modelData === SettingsStore.imageModel
                    onTriggered: SettingsStore.setImageModel(modelData)
                }
                onObjectAdded: (index, item) => imageMenu.insertItem(index, item)
                onObjectRemoved: (index, item) => imageMenu.removeItem(item)
            }
        }
        MenuSeparator {}
        MenuItem {
            text: qsTr("Settings")
            onTriggered: button.openSettings()
        }
    }
}

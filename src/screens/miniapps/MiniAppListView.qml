pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.MiniApps

// The user's mini apps, newest first. Opening one shows its run screen; each can be edited or
// deleted from a swipe, a right-click or the Delete key.
Page {
    id: page

    // Shows the run screen of the mini app with that id.
    signal open(string appId)
    // Opens the editor over the tab: for a new mini app with no id.
    signal edit(string appId)

    // The id of the mini app whose deletion is being confirmed.
    property string deletingId

    function confirmDelete(appId) {
        deletingId = appId
        deleteDialog.open()
    }

    title: qsTr("Mini apps")
    background: Rectangle { color: Theme.groupedBackground }

    MiniAppList {
        id: list
    }

    header: ToolBar {
        Material.background: Theme.groupedBackground
        Material.elevation: 0
        Material.foreground: Theme.primaryText
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.pageMargin
            anchors.rightMargin: Theme.spacingMedium
            Label {
                text: page.title
                font: Theme.largeTitle
                color: Theme.primaryText
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ToolButton {
                objectName: "newMiniApp"
                text: Symbols.glyph("plus")
                font.family: Symbols.family
                font.pixelSize: Theme.tabIconSize
                Accessible.name: qsTr("New mini app")
                ToolTip.visible: hovered
                ToolTip.text: Accessible.name
                onClicked: page.edit("")
            }
        }
    }

    EmptyStateView {
        objectName: "emptyMiniApps"
        visible: list.empty
        anchors.centerIn: parent
        symbol: "sparkles"
        title: qsTr("Your mini apps")
        description: qsTr("A mini app is a prompt that asks you a few things and gives back one result. Set it up once and run it as often as you want.")

        Button {
            objectName: "emptyNewMiniApp"
            text: qsTr("New mini app")
            icon.width: 0
            highlighted: true
            onClicked: page.edit("")
        }
    }

    ListView {
        id: rows
        objectName: "miniAppRows"
        visible: !list.empty
        anchors.fill: parent
        anchors.topMargin: Theme.spacingMedium
        clip: true
        model: list.rows
        keyNavigationEnabled: true
        focus: true
        ScrollBar.vertical: ScrollBar {}

        delegate: SwipeDelegate {
            id: row
            required property miniAppListRow modelData
            required property int index

            objectName: "miniAppRow-" + modelData.name
            width: Math.min(rows.width - 2 * Theme.pageMargin, Theme.listWidth)
            x: (rows.width - width) / 2
            text: modelData.name
            Accessible.name: modelData.name + ", " + modelData.summary
            highlighted: ListView.isCurrentItem && rows.activeFocus
            background: Rectangle {
                color: row.down ? Theme.secondaryBackground
                                : (Theme.dark ? Theme.secondaryBackground : Theme.background)
                radius: Theme.cardRadius
                border.width: row.highlighted ? 2 : 0
                border.color: Theme.accent
            }
            contentItem: MiniAppRow {
                name: row.modelData.name
                summary: row.modelData.summary
                running: row.modelData.running
            }
            swipe.right: Button {
                objectName: "swipeDelete"
                height: row.height
                anchors.right: parent.right
                text: qsTr("Delete")
                icon.width: 0
                Material.background: Theme.red
                Material.foreground: Theme.textOnAccent
                onClicked: {
                    row.swipe.close()
                    page.confirmDelete(row.modelData.id)
                }
            }
            onClicked: {
                rows.currentIndex = index
                page.open(modelData.id)
            }
            Keys.onDeletePressed: page.confirmDelete(modelData.id)

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: (eventPoint) => {
                    rows.currentIndex = row.index
                    contextMenu.popup(row, eventPoint.position.x, eventPoint.position.y)
                }
            }
            Menu {
                id: contextMenu
                MenuItem {
                    objectName: "contextEdit"
                    text: qsTr("Edit")
                    onTriggered: page.edit(row.modelData.id)
                }
                MenuItem {
                    objectName: "contextDelete"
                    text: qsTr("Delete")
                    Material.foreground: Theme.red
                    onTriggered: page.confirmDelete(row.modelData.id)
                }
            }
        }
        spacing: Theme.spacingMedium

        Keys.onDeletePressed: if (currentItem) page.confirmDelete(list.rows[currentIndex].id)
        Keys.onReturnPressed: if (currentItem) page.open(list.rows[currentIndex].id)
    }

    ConfirmationDialog {
        id: deleteDialog
        objectName: "deleteMiniAppDialog"
        title: qsTr("Delete this mini app? Its last result will be deleted too.")
        actionText: qsTr("Delete mini app")
        onConfirmed: list.deleteApp(page.deletingId)
        onClosed: page.deletingId = ""
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.Chat
import Tovanir.Messages

// The conversation: the model menu and "New chat" on top, the messages in a list that follows
// the newest one, the composer below. Image files dropped anywhere on it are attached. The list
// makes only the rows in view (a long reply is several rows), and scrolls by the wheel, its
// scroll bar, and Page Up, Page Down, Home and End once it has the focus (a click on it, Tab).
Page {
    id: chat

    signal openSettings()

    // The blob name of the image shown full screen, or "".
    property string viewing: ""
    readonly property int columnWidth: Math.min(width - 2 * Theme.pageMargin, Theme.readingWidth)

    // The list shows the newest message shortly after a send, a new message, or a change of
    // the last message's status or phase.
    function scrollToBottom() {
        scrollDelay.restart()
    }

    title: qsTr("Chat")
    background: Rectangle { color: Theme.background }

    header: ToolBar {
        // Its items are anchored, so they give it no height of their own.
        implicitHeight: Theme.toolBarHeight
        background: Rectangle {
            color: Theme.background
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.separator
            }
        }

        ModelMenu {
            objectName: "modelMenuButton"
            anchors.centerIn: parent
            onOpenSettings: chat.openSettings()
        }
        ToolButton {
            objectName: "newChatButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingMedium
            anchors.verticalCenter: parent.verticalCenter
            enabled: messages.count > 0
            Accessible.name: qsTr("New chat")
            ToolTip.text: Accessible.name
            ToolTip.visible: hovered
            ToolTip.delay: 600
            onClicked: newChatDialog.open()
            contentItem: Icon {
                symbol: "square.and.pencil"
                color: parent.enabled ? Theme.accent : Theme.tertiaryText
            }
        }
    }

    MessageListModel {
        id: messages
        onLastStateChanged: chat.scrollToBottom()
    }

    Timer {
        id: scrollDelay
        interval: 80
        onTriggered: {
            const from = list.contentY
            list.positionViewAtEnd()
            scrollAnimation.to = list.contentY
            list.contentY = from
            scrollAnimation.restart()
        }
    }
    NumberAnimation {
        id: scrollAnimation
        target: list
        property: "contentY"
        duration: 250
        easing.type: Easing.OutQuad
        // Rows measured on the way may have moved the end.
        onFinished: list.positionViewAtEnd()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ListView {
            id: list
            objectName: "messageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: messages
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            activeFocusOnTab: true
            onCountChanged: chat.scrollToBottom()
            Component.onCompleted: positionViewAtEnd()
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            // Moves the view by that many pixels, within the list.
            function scrollBy(pixels) {
                contentY = Math.max(originY, Math.min(contentY + pixels, originY + contentHeight - height))
            }

            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp)
                    list.scrollBy(-list.height * 0.9)
                else if (event.key === Qt.Key_PageDown)
                    list.scrollBy(list.height * 0.9)
                else if (event.key === Qt.Key_Home)
                    list.positionViewAtBeginning()
                else if (event.key === Qt.Key_End)
                    list.positionViewAtEnd()
                else
                    return
                event.accepted = true
            }
            TapHandler {
                onTapped: list.forceActiveFocus()
            }

            header: Item { height: Theme.spacingLarge }
            footer: Item { height: Theme.spacingLarge }

            delegate: MessageView {
                required property int index
                required blocks
                required head
                required foot
                required property int spacingAfter
                x: (list.width - width) / 2
                width: chat.columnWidth
                // Messages are a section apart; the parts of a long reply as far apart as its blocks.
                height: implicitHeight + (isLast ? 0 : foot ? Theme.spacingSection : spacingAfter)
                isLast: index === list.count - 1
                onViewImage: fileName => {
                    chat.viewing = fileName
                    viewer.show(fileName)
                }
                onRetry: ChatStore.retry()
                onUpdateKey: SettingsStore.forgetAPIKey()
            }

            EmptyChatView {
                objectName: "emptyChat"
                anchors.centerIn: parent
                visible: ChatStore.loaded && list.count === 0
            }
        }

        ComposerView {
            id: composer
            objectName: "composer"
            Layout.fillWidth: true
            // The composer's own padding stands beside the reading column.
            Layout.maximumWidth: Theme.readingWidth + 2 * Theme.spacingLarge
            Layout.alignment: Qt.AlignHCenter
            onOpenSettings: chat.openSettings()
            onSent: chat.scrollToBottom()
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (drop.hasUrls) {
                composer.attachFiles(drop.urls)
                drop.acceptProposedAction()
            }
        }
    }

    ConfirmationDialog {
        id: newChatDialog
        objectName: "newChatDialog"
        title: qsTr("Start a new chat? This conversation will be deleted.")
        actionText: qsTr("New chat")
        onConfirmed: ChatStore.newChat()
    }

    ImageViewer {
        id: viewer
        onClosed: chat.viewing = ""
    }
}

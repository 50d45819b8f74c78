pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Tovanir.Common
import Tovanir.Markdown
import Tovanir.Messages

// One turn of a conversation. A user turn is a bubble with its photos; an assistant turn shows
// its live indicator while pending, then its images, its text, its notice and a footer by
// status: copy and share, "Stopped", or the error box. A long reply comes as several views, one
// per part of its text: the first shows what comes before the text, the last what comes after.
Item {
    id: view

    required property messageItem message
    property bool isLast: false
    // The blocks of this part of a long reply, or null to show the whole text.
    property MarkdownBlocks blocks: null
    property bool head: true
    property bool foot: true
    // The background of the reply's code and table blocks.
    property color blockColor: Theme.secondaryBackground

    signal viewImage(string fileName)
    signal retry()
    signal updateKey()

    implicitHeight: message.fromUser ? user.implicitHeight : assistant.implicitHeight

    UserMessageView {
        id: user
        visible: view.message.fromUser
        width: parent.width
        message: view.message
        onViewImage: fileName => view.viewImage(fileName)
    }

    Column {
        id: assistant
        visible: !view.message.fromUser
        width: parent.width
        spacing: Theme.spacingLarge

        // Each part by status is made only while it shows: a repeater of one item or none.
        Repeater {
            model: view.head && view.message.status === MessageStatus.Pending && !view.message.creatingImage ? 1 : 0
            WorkingLabel {
                objectName: "thinking"
                title: qsTr("Thinking")
                startedAt: view.message.startedAt
            }
        }
        Repeater {
            model: view.head && view.message.status === MessageStatus.Pending && view.message.creatingImage ? 1 : 0
            ImagePlaceholder {
                width: assistant.width
                startedAt: view.message.startedAt
            }
        }
        Repeater {
            model: view.message.fromUser || !view.head ? [] : view.message.images
            GeneratedImageView {
                required property string modelData
                width: assistant.width
                fileName: modelData
                onViewImage: fileName => view.viewImage(fileName)
            }
        }
        Repeater {
            model: !view.message.fromUser && view.message.text !== "" ? 1 : 0
            MarkdownView {
                objectName: "replyText"
                width: assistant.width
                text: view.message.text
                blocks: view.blocks
                blockColor: view.blockColor
            }
        }
        Label {
            visible: view.foot && text !== ""
            width: parent.width
            text: view.message.notice
            wrapMode: Text.Wrap
            font: Theme.footnote
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Repeater {
            model: view.foot && view.message.status === MessageStatus.Failed ? 1 : 0
            ErrorBox {
                width: assistant.width
                message: view.message.errorMessage
                authError: view.message.authError
                isLast: view.isLast
                onRetry: view.retry()
                onUpdateKey: view.updateKey()
            }
        }
        Repeater {
            model: view.foot && view.message.status === MessageStatus.Cancelled ? 1 : 0
            Row {
                objectName: "stopped"
                spacing: Theme.spacingSmall
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Stopped")

                Icon {
                    symbol: "stop.circle"
                    size: Theme.footnote.pixelSize * 1.3
                    color: Theme.secondaryText
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    text: qsTr("Stopped")
                    font: Theme.footnote
                    color: Theme.secondaryText
                    anchors.verticalCenter: parent.verticalCenter
                    Accessible.ignored: true
                }
            }
        }
        Repeater {
            model: view.foot && view.message.status === MessageStatus.Done && view.message.text !== "" ? 1 : 0
            TextActions {
                text: view.message.text
            }
        }
    }
}

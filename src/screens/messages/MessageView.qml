import QtQuick
import QtQuick.Controls
import Tovanir.Common
import Tovanir.Markdown

// One turn of a conversation. A user turn is a bubble with its photos; an assistant turn shows
// its live indicator while pending, then its images, its text, its notice and a footer by
// status: copy and share, "Stopped", or the error box. A long reply comes as several views, one
// per part of its text: the first shows what comes before the text, the last what comes after.
Item {
    id: view

    required property var message
    property bool isLast: false
    // The blocks of this part of a long reply, or null to show the whole text.
    property MarkdownBlocks blocks: null
    property bool head: true
    property bool foot: true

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
        spacing: 12

        Loader {
            active: view.head && view.message.status === "pending" && !view.message.creatingImage
            visible: active
            sourceComponent: WorkingLabel {
                objectName: "thinking"
                title: qsTr("Thinking")
                startedAt: view.message.startedAt
            }
        }
        Loader {
            active: view.head && view.message.status === "pending" && view.message.creatingImage
            visible: active
            width: parent.width
            sourceComponent: ImagePlaceholder {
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
        Loader {
            active: !view.message.fromUser && view.message.text !== ""
            visible: active
            width: parent.width
            sourceComponent: MarkdownView {
                objectName: "replyText"
                text: view.message.text
                blocks: view.blocks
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
        Loader {
            active: view.foot && view.message.status === "failed"
            visible: active
            width: parent.width
            sourceComponent: ErrorBox {
                message: view.message.errorMessage
                authError: view.message.authError
                isLast: view.isLast
                onRetry: view.retry()
                onUpdateKey: view.updateKey()
            }
        }
        Loader {
            active: view.foot && view.message.status === "cancelled"
            visible: active
            sourceComponent: Row {
                objectName: "stopped"
                spacing: 6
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
        Loader {
            active: view.foot && view.message.status === "done" && view.message.text !== ""
            visible: active
            sourceComponent: TextActions {
                text: view.message.text
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tovanir.Common

// Why a reply failed; the last reply also offers to try again, and to change a refused key.
Rectangle {
    id: box

    required property string message
    required property bool authError
    required property bool isLast

    signal retry()
    signal updateKey()

    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding
    radius: Theme.boxRadius
    color: Qt.rgba(Theme.red.r, Theme.red.g, Theme.red.b, 0.08)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacingRelaxed

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall

            Icon {
                Layout.alignment: Qt.AlignTop
                symbol: "exclamationmark.triangle.fill"
                size: Theme.body.pixelSize * 1.2
                color: Theme.red
            }
            Label {
                objectName: "errorText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: box.message
                font: Theme.body
                color: Theme.red
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        RowLayout {
            visible: box.isLast
            spacing: Theme.spacingMedium

            Button {
                objectName: "updateKeyButton"
                visible: box.authError
                text: qsTr("Update API key")
                font: Theme.subheadline
                flat: true
                Material.foreground: Theme.accent
                onClicked: box.updateKey()
            }
            Button {
                objectName: "retryButton"
                text: qsTr("Retry")
                font: Theme.subheadline
                highlighted: true
                icon.source: ""
                onClicked: box.retry()
                contentItem: Row {
                    spacing: Theme.spacingSmall
                    Icon {
                        symbol: "arrow.clockwise"
                        size: Theme.subheadline.pixelSize * 1.3
                        color: Theme.textOnAccent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: qsTr("Retry")
                        font: Theme.subheadline
                        color: Theme.textOnAccent
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tovanir.Common
import Tovanir.MiniApps

// One question of the run screen and the answer typed under it, kept by the run as typed.
FormSection {
    id: section

    required property MiniAppRunner runner
    required property string question

    Layout.fillWidth: true
    title: question

    TextArea {
        id: answerArea
        objectName: "answer-" + section.question
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(Math.max(implicitHeight, 2 * lineHeight + topPadding + bottomPadding),
                                         10 * lineHeight + topPadding + bottomPadding)
        readonly property real lineHeight: fontMetrics.lineSpacing
        leftPadding: Theme.formInset
        rightPadding: Theme.formInset
        topPadding: Theme.spacingRelaxed
        bottomPadding: Theme.spacingRelaxed
        background: null
        // Read once: from then on the text is what is typed, kept by the run as typed.
        Component.onCompleted: text = section.runner.answer(section.question)
        placeholderText: qsTr("Your answer")
        wrapMode: TextEdit.Wrap
        font: Theme.body
        Accessible.name: section.question
        Accessible.description: placeholderText
        onTextChanged: section.runner.setAnswer(section.question, text)
        // Start over clears the answers from outside.
        Connections {
            target: section.runner
            function onRunChanged() {
                const stored = section.runner.answer(section.question)
                if (stored === "" && answerArea.text !== "")
                    answerArea.text = ""
            }
        }
        FontMetrics {
            id: fontMetrics
            font: Theme.body
        }
    }
}

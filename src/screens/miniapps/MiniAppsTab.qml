import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tovanir.Common

// The mini apps tab: the list at the root, the run screen of one mini app pushed above it,
// and the editor as a sheet over either.
StackView {
    id: stack

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.accent: Theme.accent
    font.capitalization: Font.MixedCase

    // Shows the run screen of the mini app.
    function open(appId) {
        stack.push(runnerView, { appId: appId })
    }

    function edit(appId, opensAfterSave) {
        const sheet = editorView.createObject(stack, { appId: appId })
        if (opensAfterSave)
            sheet.saved.connect(open)
        sheet.open()
    }

    initialItem: MiniAppListView {
        onOpen: (appId) => stack.open(appId)
        onEdit: (appId) => stack.edit(appId, appId === "")
    }

    Component {
        id: runnerView
        MiniAppRunnerView {
            onClose: stack.pop(null)
            onEdit: (appId) => stack.edit(appId, false)
        }
    }

    Component {
        id: editorView
        MiniAppEditorView {}
    }
}

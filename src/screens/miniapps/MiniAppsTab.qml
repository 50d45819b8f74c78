pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// The mini apps tab: the list at the root, the run screen of one mini app pushed above it,
// and the editor as a sheet over either.
StackView {
    id: stack
    objectName: "miniAppsTab"

    // Set here as well as on the window: the tab shown in a window that sets no font still
    // shows its texts as written.
    font.capitalization: Font.MixedCase

    // Shows the run screen of the mini app.
    function open(appId) {
        stack.push(runnerView, { appId: appId })
    }

    // Shows the run screen of the mini app above the list, whatever was shown before.
    function showRun(appId) {
        stack.pop(null, StackView.Immediate)
        open(appId)
    }

    function edit(appId, opensAfterSave) {
        const sheet = editorView.createObject(stack, { appId: appId }) as MiniAppEditorView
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

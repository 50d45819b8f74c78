import QtQuick
import QtTest
import Tovanir.Common
import Tovanir.Root
import Tovanir.Testing

TestCase {
    id: test
    name: "RootTabs"
    width: 420
    height: 860
    visible: true
    when: windowShown

    Component {
        id: rootView
        RootView {
            anchors.fill: parent
        }
    }

    function test_startUpWaitsForAKeyThenRunsWhenTheTabsShow() {
        Testing.writeBlob("0A7C55D6-0C4B-4B0B-9D2E-2A8F6C1E0B11.png")
        createTemporaryObject(rootView, test)
        compare(Testing.blobNames().length, 1, "nothing is cleaned up while onboarding shows")
        Testing.storeAPIKey("sk-standin")
        tryVerify(() => Testing.blobNames().length === 0, 5000, "the clean-up runs once the tabs show")
        Testing.removeAPIKey()
    }
}

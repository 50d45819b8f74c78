import QtQuick
import QtQuick.Layouts

// A tab's page in the tabs' StackLayout, made from its file the first time its tab is shown and
// kept from then on with its state, so that the window starts with only the page it shows.
Loader {
    property bool shown: false

    active: shown || StackLayout.isCurrentItem
    onLoaded: shown = true
}

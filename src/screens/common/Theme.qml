pragma Singleton
import QtQuick
import Tovanir.Common

// The app's colours and text styles in one place, light and dark after the desktop's colour
// scheme. Sizes are device-independent pixels; the font roles keep the ratios of the usual
// phone text styles at a desktop reading size.
QtObject {
    readonly property bool dark: DesktopColorScheme.dark

    readonly property color accent: dark ? "#8E8CFF" : "#4D4AD6"
    readonly property color textOnAccent: "#FFFFFF"
    readonly property color red: dark ? "#FF6B66" : "#D0342C"
    readonly property color background: dark ? "#161618" : "#FFFFFF"
    readonly property color secondaryBackground: dark ? "#2A2A2E" : "#EFEFF3"
    readonly property color groupedBackground: dark ? "#101012" : "#F2F2F7"
    readonly property color primaryText: dark ? "#F2F2F5" : "#1C1C1E"
    readonly property color secondaryText: dark ? "#A1A1AA" : "#6C6C72"
    readonly property color tertiaryText: dark ? "#6E6E76" : "#A3A3A9"
    readonly property color separator: dark ? "#38383D" : "#D8D8DD"

    // Text shows as written: a role also undoes the capitals the style puts on buttons.
    readonly property font largeTitle: Qt.font({ pixelSize: 30, weight: Font.Bold, capitalization: Font.MixedCase })
    readonly property font title2: Qt.font({ pixelSize: 21, capitalization: Font.MixedCase })
    readonly property font title3: Qt.font({ pixelSize: 19, capitalization: Font.MixedCase })
    readonly property font headline: Qt.font({ pixelSize: 15, weight: Font.DemiBold, capitalization: Font.MixedCase })
    readonly property font body: Qt.font({ pixelSize: 15, capitalization: Font.MixedCase })
    readonly property font callout: Qt.font({ pixelSize: 14, capitalization: Font.MixedCase })
    readonly property font subheadline: Qt.font({ pixelSize: 14, capitalization: Font.MixedCase })
    readonly property font footnote: Qt.font({ pixelSize: 12.5, capitalization: Font.MixedCase })
    readonly property font caption: Qt.font({ pixelSize: 12, capitalization: Font.MixedCase })
    readonly property font caption2: Qt.font({ pixelSize: 11, capitalization: Font.MixedCase })
    readonly property string monospaceFamily: "DejaVu Sans Mono"
}

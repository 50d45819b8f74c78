pragma Singleton
import QtQuick
import Tovanir.Common

// The app's colours, text styles, spacing and sizes in one place, light and dark after the
// desktop's colour scheme. Sizes are device-independent pixels; the font roles keep the ratios
// of the usual phone text styles at a desktop reading size.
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

    // Spacing steps, from the gap between a symbol and its label to the one between sections.
    readonly property int spacingHairline: 2
    readonly property int spacingTight: 4
    readonly property int spacingSmall: 6
    readonly property int spacingMedium: 8
    readonly property int spacingRelaxed: 10
    readonly property int spacingLarge: 12
    readonly property int spacingXLarge: 16
    readonly property int spacingSection: 22
    readonly property int spacingScreen: 28

    // Insets: the room kept free around a dialog or centred content in the window, a page's
    // content from its sides, a scrolling form's content from its top and bottom, a form row's
    // content from its card's edges, a card's content from its border, text from the round end
    // of a field or bubble, and a dialog's content from its edges.
    readonly property int windowMargin: 24
    readonly property int pageMargin: 16
    readonly property int formMargin: 20

    readonly property int formInset: 16
    readonly property int cardPadding: 12
    readonly property int fieldInset: 14
    readonly property int dialogPadding: 24

    // The widest a column of content grows in a wide window: the conversation, a list or a
    // form, a sheet, a dialog, and the text of an empty screen.
    readonly property int readingWidth: 760
    readonly property int listWidth: 680
    readonly property int formWidth: 600
    readonly property int sheetWidth: 640
    readonly property int dialogWidth: 360
    readonly property int emptyStateWidth: 420
    readonly property int welcomeWidth: 440
    readonly property int welcomeTopMargin: 72

    // Heights of rows and sizes of controls.
    readonly property int toolBarHeight: 52
    readonly property int rowHeight: 44
    readonly property int pickerRowHeight: 48
    readonly property int actionRowHeight: 56
    readonly property int bigButtonHeight: 56
    readonly property int fileRowHeight: 56
    readonly property int controlSize: 38
    readonly property int toolButtonSize: 32
    readonly property int thumbnailSize: 44
    readonly property int spinnerSize: 30
    readonly property int smallSpinnerSize: 20
    readonly property int logoSize: 88
    readonly property int attachmentSize: 64

    // Corner radii, by what is rounded.
    readonly property int thumbnailRadius: 8
    readonly property int cardRadius: 10
    readonly property int blockRadius: 12
    readonly property int boxRadius: 14
    readonly property int photoRadius: 16
    readonly property int imageRadius: 18
    readonly property int bubbleRadius: 20

    // Symbol sizes where a symbol does not follow a text style.
    readonly property int smallIconSize: 16
    readonly property int toolIconSize: 20
    readonly property int tileIconSize: 22
    readonly property int tabIconSize: 24
    readonly property int documentIconSize: 28
    readonly property int sendIconSize: 34
    readonly property int emptyStateIconSize: 52
}

/*
 * Finds the drawing style for a kind of highlighted code in a constant table built on first use.
 * Many kinds share one group entry, so changing a group's colours restyles each kind mapped to it.
 * CodeStyle::of() picks the light or dark colour and passes slant and weight on unchanged.
 */
#include "highlighting/CodeStyle.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {
// The colours of one group of kinds, light then dark.
struct Entry
{
    QColor light;
    QColor dark;
    bool italic = false;
    bool bold = false;
};

const QHash<QString, Entry> &palette()
{
    // QColor ignores the alpha bits of a plain RGB number, so these six-digit values come out
    // opaque.
    static const Entry keyword{QColor(0xCF222E), QColor(0xFF7B72)};
    static const Entry string{QColor(0x0A3069), QColor(0xA5D6FF)};
    static const Entry constant{QColor(0x0550AE), QColor(0x79C0FF)};
    static const Entry comment{QColor(0x6E7781), QColor(0x8B949E), true};
    static const Entry title{QColor(0x8250DF), QColor(0xD2A8FF)};
    static const Entry type{QColor(0x953800), QColor(0xFFA657)};
    static const Entry tag{QColor(0x116329), QColor(0x7EE787)};
    static const Entry deletion{QColor(0x82071E), QColor(0xFFA198)};
    // Italic comes before bold in Entry, so a bold-only group has to spell out false first.
    static const Entry section{QColor(0x0550AE), QColor(0x79C0FF), false, true};
    // A default QColor is invalid: this group and the next change only slant or weight and name no
    // colour, which QColor::isValid() reveals.
    static const Entry emphasis{QColor(), QColor(), true};
    static const Entry strong{QColor(), QColor(), false, true};
    static const QHash<QString, Entry> entries{
        {u"keyword"_s, keyword},
        {u"selector-tag"_s, keyword},
        {u"doctag"_s, keyword},
        {u"string"_s, string},
        {u"regexp"_s, string},
        {u"meta-string"_s, string},
        {u"number"_s, constant},
        {u"literal"_s, constant},
        {u"symbol"_s, constant},
        {u"attr"_s, constant},
        {u"attribute"_s, constant},
        {u"variable"_s, constant},
        {u"template-variable"_s, constant},
        {u"selector-attr"_s, constant},
        {u"selector-pseudo"_s, constant},
        {u"bullet"_s, constant},
        {u"link"_s, constant},
        {u"meta"_s, constant},
        {u"comment"_s, comment},
        {u"quote"_s, comment},
        {u"title"_s, title},
        {u"selector-id"_s, title},
        {u"selector-class"_s, title},
        {u"type"_s, type},
        {u"built_in"_s, type},
        {u"builtin-name"_s, type},
        {u"name"_s, tag},
        {u"addition"_s, tag},
        {u"deletion"_s, deletion},
        {u"section"_s, section},
        {u"emphasis"_s, emphasis},
        {u"strong"_s, strong},
    };
    return entries;
}
} // namespace

std::optional<CodeStyle> CodeStyle::of(QStringView kind, bool dark)
{
    // Keys match exactly, including case. For example, "regexp" in dark mode finds the string
    // group and gives 0xA5D6FF, upright and in normal weight.
    const auto it = palette().constFind(kind.toString());
    if (it == palette().cend())
        return std::nullopt;
    return CodeStyle{dark ? it->dark : it->light, it->italic, it->bold};
}

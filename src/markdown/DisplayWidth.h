#pragma once

#include <QStringView>

// Terminal columns, for aligning text in a monospaced terminal.
namespace DisplayWidth {

// The columns one character (grapheme cluster) takes: two for wide and full-width characters
// (CJK, Hangul, most emoji, emoji presentation), none for a lone mark or format character, one
// otherwise.
int ofCharacter(QStringView character);

} // namespace DisplayWidth

#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

// How code of one kind is drawn: its colour and slant or weight, from a light palette and a
// dark one, each readable on the code block's background in its colour scheme.
struct CodeStyle
{
    QColor color;
    bool italic = false;
    bool bold = false;

    // The style of a kind of code span; nothing for kinds that stay plain text.
    static std::optional<CodeStyle> of(QStringView kind, bool dark);
};

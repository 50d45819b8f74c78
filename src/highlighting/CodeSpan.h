#pragma once

#include <QList>
#include <QString>

// A stretch of a code block that the highlighter gave a kind ("keyword", "string", "comment",
// "title", …, highlight.js's class names without their prefix), in UTF-16 positions of the
// code. A block's spans are in order and do not overlap; text outside them is plain.
struct CodeSpan
{
    int start = 0;
    int length = 0;
    QString kind;

    friend bool operator==(const CodeSpan &, const CodeSpan &) = default;
};

using CodeSpans = QList<CodeSpan>;

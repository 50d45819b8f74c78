#pragma once

#include <QRegularExpression>
#include <QStringList>

// A question marker: the question between three opening and three closing square brackets,
// on one line, with no brackets inside. Capture group 1 is the question as written.
const QRegularExpression &questionPattern();

// The question of a marker's captured text: spaces and tabs trimmed, line breaks kept.
QString questionText(QStringView captured);

// The questions of a prompt, in order of first appearance, without empty or repeated ones.
QStringList questions(const QString &prompt);

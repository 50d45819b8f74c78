#pragma once

#include <QByteArray>
#include <QStringView>

// Appends the UTF-8 form of text to bytes, byte for byte what QString::toUtf8() gives (a lone
// surrogate becomes '?'). Made for laid-out text, which is mostly ASCII with long runs of one
// character (rules and table borders): ASCII goes sixteen code units at a time, and a run of one
// character is copied from its first encoding instead of encoded again.
void appendUtf8(QByteArray &bytes, QStringView text);

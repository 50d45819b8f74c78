#pragma once

#include <QByteArray>
#include <QString>

// A 256 by 256 PNG of a simple landscape whose colours and shapes follow from the prompt, so
// different requests give visibly different pictures and the same request the same one.
QByteArray drawPicture(const QString &prompt);

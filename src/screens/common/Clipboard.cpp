/*
 * Puts text from QML on the application's clipboard, replacing what it held.
 */
#include "screens/common/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void Clipboard::setText(const QString &text) const { QGuiApplication::clipboard()->setText(text); }

#pragma once

#include <QString>

// The rich text a Qt Quick Text or TextEdit shows with textFormat: Text.RichText for a piece of
// inline Markdown: bold, italics, strike-through, code spans in a monospaced font, and links.
// Every character of the model's text reaches the screen as text: HTML in it is escaped, never
// interpreted, and the result holds no image or other resource. Line breaks and runs of spaces
// and tabs are kept. Only http, https and mailto links carry a target (`<a href>`); the view
// opens one only when it is tapped (onLinkActivated).
QString inlineText(QStringView markdown);

#pragma once

#include <QString>

// A reply's Markdown laid out for a terminal: headings in bold, list items behind their markers
// and indented by level, quotes behind a bar, code blocks under their language label with the
// code verbatim, tables in columns aligned by display width, rules as a line. With `styled`
// (standard output is a terminal) strong text, emphasis, strike-through, code spans and links
// get terminal styles; without it the text is plain. Text wraps at `width` columns; with a
// width of 0 or less lines keep their length. Control characters of the text are shown as
// symbols and never reach the terminal, so a reply cannot move the cursor or change the
// terminal's settings. Every line ends with "\n"; an empty line separates blocks.
QString renderMarkdownForTerminal(const QString &text, bool styled, int width);

// Plain text (a user's message, an error) made safe for a terminal: control characters other
// than line feeds and tabs are shown as symbols, as in renderMarkdownForTerminal.
QString terminalSafeText(const QString &text);

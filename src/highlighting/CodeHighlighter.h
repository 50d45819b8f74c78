#pragma once

#include "highlighting/CodeSpan.h"

#include <QFuture>

#include <optional>

// Colours fenced code by its language label through highlight.js (Debian's libjs-highlight.js),
// which runs in a JavaScript engine on a thread of its own, so a long block never holds up the
// window. A label the library does not know, code past a size bound, or a missing library
// give no spans: the code stays plain. Results are kept per code and label, within a bound, so
// a block shown again colours at once. Call from the main thread.
namespace CodeHighlighter {

// The spans of code already highlighted with this label; nothing when it has not been yet.
std::optional<CodeSpans> cached(const QString &code, const QString &label);
// Highlights the code off the main thread; the future finishes on the main thread, with the
// result already cached.
QFuture<CodeSpans> highlight(const QString &code, const QString &label);

} // namespace CodeHighlighter

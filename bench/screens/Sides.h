#pragma once

#include <QString>

// One side of a comparison, run in this process on the conversation of its XDG_DATA_HOME under
// the display it is given. Prints its figures as "name value" lines; returns non-zero when the
// side could not do its work (a list that did not reach its first message, a field that did
// not take the typed text).
//
//   conversation-chat   the chat screen: first frame, then from the bottom to the top a page
//                       at a time (each page drawn and settled), peak resident memory
//   conversation-plain  the same messages as plain Text delegates of the same ListView
//   reply-chat          the chat screen made over a window already shown: the longest of the
//                       60 frames that follow, and peak resident memory
//   reply-plain         the same text in one plain Text
//   idle                the chat screen; one click in the message field, then 30 s idle:
//                       resident memory growth and CPU
//   typing              the chat screen; 20 characters typed into the message field, from
//                       each key to its frame
namespace Sides {

int run(const QString &side);

} // namespace Sides

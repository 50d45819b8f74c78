#pragma once

#include <QString>

// The conversations the chat screen benchmark opens, written into the data folder of the
// XDG_DATA_HOME of the process that writes them.
namespace Inputs {

constexpr int messageCount = 1000;
constexpr int imageCount = 50;

// 1,000 messages: questions and the Markdown replies of `repliesFolder` (headings, lists, tables,
// code) in turn, 50 of the replies with a generated 1024 × 1024 PNG.
void writeLongConversation(const QString &repliesFolder);

// A question and one reply of about 300 KB of Markdown: 600 paragraphs, 200 list items, a table
// of 500 rows and 50 code blocks under 20 headings.
QString longReply();
void writeLongReply();

} // namespace Inputs

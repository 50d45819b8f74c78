#pragma once

#include "storage/Message.h"

#include <QCoroTask>

#include <functional>

class Terminal;

// Follows a reply under way for the command line: a live "Thinking 12s" / "Creating image 12s"
// line on stderr, and Ctrl-C turned into the host's stop. Returns true when the user stopped it.
QCoro::Task<bool> followReply(Terminal &terminal, std::function<std::optional<Message>()> current,
                              std::function<void()> stop, std::function<QCoro::Task<>()> waitUntilIdle);

// Prints a finished reply (text on stdout, then the paths of its images; notice, error or
// "Stopped." on stderr) and gives the exit status: 0 done, 1 failed, 130 stopped by the user.
int printReply(Terminal &terminal, const Message &reply, bool stoppedByUser);

#pragma once

#include "storage/Message.h"

#include <QUuid>

#include <functional>
#include <optional>

// The owner of the messages a reply engine fills in (the conversation, or the mini-app runs).
// The engine never holds a message: it reaches it here, by id, on the main thread, so the
// owner can stop, retry or discard it between any two steps of a reply.
class ReplyHost
{
public:
    virtual ~ReplyHost() = default;

    // The host's current copy of the message, or nothing when it no longer has it.
    virtual std::optional<Message> message(const QUuid &id) const = 0;
    // Applies the change to the host's message as one observed mutation; nothing when the
    // message is gone. Does not persist.
    virtual void update(const QUuid &id, const std::function<void(Message &)> &change) = 0;
    // Persists the host's messages now.
    virtual void save() = 0;
    // Whether the final response's raw JSON is kept as a blob.
    virtual bool keepsRawResponse() const = 0;
};

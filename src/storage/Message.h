#pragma once

#include "storage/GeneratedImage.h"
#include "storage/MessageError.h"
#include "storage/StoredFile.h"
#include "storage/TimePoint.h"

#include <QList>
#include <QUuid>

#include <optional>

// One conversation turn, or a mini-app run's result. A user turn is made done and never
// changes; an assistant turn is made pending and leaves pending exactly once.
struct Message
{
    enum class Role {
        User,
        Assistant
    };
    enum class Status {
        Pending,
        Done,
        Failed,
        Cancelled
    };
    enum class Phase {
        Thinking,
        Image
    };

    QUuid id;
    Role role = Role::User;
    QString text;
    QList<StoredFile> photos;
    QList<GeneratedImage> images;
    Status status = Status::Done;
    TimePoint startedAt;
    std::optional<QString> responseId;
    std::optional<StoredFile> rawRequest;
    std::optional<StoredFile> rawResponse;
    std::optional<Phase> phase;
    std::optional<QString> notice;
    std::optional<MessageError> error;

    // A user turn, done from the start.
    static Message user(const QString &text, const QList<StoredFile> &photos);
    // An assistant turn waiting for its reply.
    static Message pendingReply();

    bool isPendingReply() const { return role == Role::Assistant && status == Status::Pending; }

    // Every blob the message refers to: photos, then each image's full and input file (the
    // same file twice when they are one), then the raw request and raw response.
    QList<StoredFile> files() const;

    void write(JsonWriter &json) const;
    // Strict for the always-present keys; nothing when the message does not decode. Optional
    // keys that are missing or null are absent.
    static std::optional<Message> read(JsonReader &json);

    friend bool operator==(const Message &, const Message &) = default;
};

size_t qHash(const Message &message, size_t seed = 0) noexcept;

QString roleText(Message::Role role);
QString statusText(Message::Status status);
QString phaseText(Message::Phase phase);

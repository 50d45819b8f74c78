#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

class JsonReader;
class JsonWriter;

// Why a reply failed, as shown to the user.
struct MessageError
{
    QString message;
    // The service rejected the API key; the chat offers to change it.
    bool auth = false;
    // The response may still be running under the stored response id: a retry resumes polling.
    bool resumable = false;

    void write(JsonWriter &json) const;
    static std::optional<MessageError> read(JsonReader &json);

    friend bool operator==(const MessageError &, const MessageError &) = default;
};

inline size_t qHash(const MessageError &error, size_t seed = 0) noexcept
{
    return qHashMulti(seed, error.message, error.auth, error.resumable);
}

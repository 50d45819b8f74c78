#include "storage/MessageError.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

using namespace Qt::StringLiterals;

void MessageError::write(JsonWriter &json) const
{
    json.beginObject()
        .key("message"_L1).string(message)
        .key("auth"_L1).boolean(auth)
        .key("resumable"_L1).boolean(resumable)
        .endObject();
}

std::optional<MessageError> MessageError::read(JsonReader &json)
{
    std::optional<QString> message;
    std::optional<bool> auth;
    std::optional<bool> resumable;
    if (!json.beginObject())
        return std::nullopt;
    while (const auto key = json.nextKey()) {
        if (*key == "message")
            message = json.string();
        else if (*key == "auth")
            auth = json.boolean();
        else if (*key == "resumable")
            resumable = json.boolean();
        else
            json.skip();
    }
    if (json.failed() || !message || !auth || !resumable)
        return std::nullopt;
    return MessageError{*message, *auth, *resumable};
}

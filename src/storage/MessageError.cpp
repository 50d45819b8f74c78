/*
 * Turns a failed reply's error into a JSON object and back, and refuses to read one that is
 * incomplete.
 */
#include "storage/MessageError.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

using namespace Qt::StringLiterals;

void MessageError::write(JsonWriter &json) const
{
    json.beginObject()
        .key("message"_L1)
        .string(message)
        .key("auth"_L1)
        .boolean(auth)
        .key("resumable"_L1)
        .boolean(resumable)
        .endObject();
}

std::optional<MessageError> MessageError::read(JsonReader &json)
{
    std::optional<QString> message;
    std::optional<bool> auth;
    std::optional<bool> resumable;
    const bool read = json.object(JsonReader::member("message", [&] { message = json.string(); }),
                                  JsonReader::member("auth", [&] { auth = json.boolean(); }),
                                  JsonReader::member("resumable", [&] { resumable = json.boolean(); }));
    // The optionals tell a key that never came from one that is false or empty. A gap is not
    // filled from the struct's defaults: {"message":"x","auth":false} yields nothing.
    if (!read || !message || !auth || !resumable)
        return std::nullopt;
    return MessageError{*message, *auth, *resumable};
}

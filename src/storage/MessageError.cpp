#include "storage/MessageError.h"

#include "storage/JsonFields.h"

using namespace Qt::StringLiterals;

QJsonObject MessageError::toJson() const
{
    return QJsonObject{{"message"_L1, message}, {"auth"_L1, auth}, {"resumable"_L1, resumable}};
}

std::optional<MessageError> MessageError::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto message = JsonFields::requiredString(object, "message"_L1);
    const auto auth = JsonFields::requiredBool(object, "auth"_L1);
    const auto resumable = JsonFields::requiredBool(object, "resumable"_L1);
    if (!message || !auth || !resumable)
        return std::nullopt;
    return MessageError{*message, *auth, *resumable};
}

#include "storage/Message.h"

#include "storage/JsonFields.h"

using namespace Qt::StringLiterals;
using namespace JsonFields;

namespace {

template <typename Enum>
struct EnumName
{
    Enum value;
    QLatin1StringView text;
};

constexpr EnumName<Message::Role> roleNames[] = {
    {Message::Role::User, "user"_L1},
    {Message::Role::Assistant, "assistant"_L1},
};
constexpr EnumName<Message::Status> statusNames[] = {
    {Message::Status::Pending, "pending"_L1},
    {Message::Status::Done, "done"_L1},
    {Message::Status::Failed, "failed"_L1},
    {Message::Status::Cancelled, "cancelled"_L1},
};
constexpr EnumName<Message::Phase> phaseNames[] = {
    {Message::Phase::Thinking, "thinking"_L1},
    {Message::Phase::Image, "image"_L1},
};

template <typename Enum, size_t N>
QString nameOf(const EnumName<Enum> (&names)[N], Enum value)
{
    for (const auto &entry : names) {
        if (entry.value == value)
            return entry.text;
    }
    Q_UNREACHABLE();
    return QString();
}

template <typename Enum, size_t N>
std::optional<Enum> valueOf(const EnumName<Enum> (&names)[N], const QJsonValue &json)
{
    if (!json.isString())
        return std::nullopt;
    const QString text = json.toString();
    for (const auto &entry : names) {
        if (entry.text == text)
            return entry.value;
    }
    return std::nullopt;
}

// For an optional key: missing or null gives absent, a value that does not decode fails.
template <typename T, typename Decode>
bool readOptional(const QJsonObject &object, QLatin1StringView key, std::optional<T> &field,
                  Decode decode)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    field = decode(value);
    return field.has_value();
}

} // namespace

QString roleText(Message::Role role) { return nameOf(roleNames, role); }
QString statusText(Message::Status status) { return nameOf(statusNames, status); }
QString phaseText(Message::Phase phase) { return nameOf(phaseNames, phase); }

Message Message::user(const QString &text, const QList<StoredFile> &photos)
{
    Message message;
    message.id = QUuid::createUuid();
    message.role = Role::User;
    message.text = text;
    message.photos = photos;
    message.status = Status::Done;
    message.startedAt = TimePoint::now();
    return message;
}

Message Message::pendingReply()
{
    Message message;
    message.id = QUuid::createUuid();
    message.role = Role::Assistant;
    message.status = Status::Pending;
    message.startedAt = TimePoint::now();
    message.phase = Phase::Thinking;
    return message;
}

QList<StoredFile> Message::files() const
{
    QList<StoredFile> files = photos;
    for (const GeneratedImage &image : images)
        files << image.full << image.input;
    if (rawRequest)
        files << *rawRequest;
    if (rawResponse)
        files << *rawResponse;
    return files;
}

QJsonObject Message::toJson() const
{
    QJsonObject object{
        {"id"_L1, uuidText(id)},
        {"role"_L1, roleText(role)},
        {"text"_L1, text},
        {"photos"_L1, toArray(photos)},
        {"images"_L1, toArray(images)},
        {"status"_L1, statusText(status)},
        {"startedAt"_L1, startedAt.secondsSince2001},
    };
    if (responseId)
        object.insert("responseId"_L1, *responseId);
    if (rawRequest)
        object.insert("rawRequest"_L1, rawRequest->toJson());
    if (rawResponse)
        object.insert("rawResponse"_L1, rawResponse->toJson());
    if (phase)
        object.insert("phase"_L1, phaseText(*phase));
    if (notice)
        object.insert("notice"_L1, *notice);
    if (error)
        object.insert("error"_L1, error->toJson());
    return object;
}

std::optional<Message> Message::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();

    const auto id = requiredUuid(object, "id"_L1);
    const auto role = valueOf(roleNames, object.value("role"_L1));
    const auto text = requiredString(object, "text"_L1);
    const auto photos = listFromJson<StoredFile>(object.value("photos"_L1));
    const auto images = listFromJson<GeneratedImage>(object.value("images"_L1));
    const auto status = valueOf(statusNames, object.value("status"_L1));
    const auto startedAt = requiredNumber(object, "startedAt"_L1);
    if (!id || !role || !text || !photos || !images || !status || !startedAt)
        return std::nullopt;

    Message message;
    message.id = *id;
    message.role = *role;
    message.text = *text;
    message.photos = *photos;
    message.images = *images;
    message.status = *status;
    message.startedAt = TimePoint{*startedAt};

    const auto string = [](const QJsonValue &v) {
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    const bool optionalsDecode =
        readOptional(object, "responseId"_L1, message.responseId, string)
        && readOptional(object, "rawRequest"_L1, message.rawRequest, &StoredFile::fromJson)
        && readOptional(object, "rawResponse"_L1, message.rawResponse, &StoredFile::fromJson)
        && readOptional(object, "phase"_L1, message.phase,
                        [](const QJsonValue &v) { return valueOf(phaseNames, v); })
        && readOptional(object, "notice"_L1, message.notice, string)
        && readOptional(object, "error"_L1, message.error, &MessageError::fromJson);
    if (!optionalsDecode)
        return std::nullopt;
    return message;
}

size_t qHash(const Message &message, size_t seed) noexcept
{
    const auto optionalHash = [](const auto &field) -> size_t { return field ? qHash(*field) : 0; };
    return qHashMulti(seed, message.id, int(message.role), message.text,
                      qHashRange(message.photos.begin(), message.photos.end()),
                      qHashRange(message.images.begin(), message.images.end()),
                      int(message.status), message.startedAt, optionalHash(message.responseId),
                      optionalHash(message.rawRequest), optionalHash(message.rawResponse),
                      message.phase ? int(*message.phase) + 1 : 0, optionalHash(message.notice),
                      optionalHash(message.error));
}

/*
 * Creates chat messages and converts them to and from JSON. Name tables tie enum values to their
 * texts, and writing and reading share them, so the two directions agree. write() puts out the
 * required fields and skips absent optional ones; read() builds a message only when every required
 * field arrived. files() and qHash() go through the fields by hand as well, so a new field has to
 * be considered in each of these places.
 */
#include "storage/Message.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Enum>
struct EnumName
{
    Enum value;
    QLatin1StringView text;
};

// These texts are the stored form. Changing one makes messages written with the old text
// unreadable, since valueOf() fails on a name it doesn't find.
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

// The table length is deduced from the array. A new enum value needs its row before it is ever
// written, because running past the loop reaches Q_UNREACHABLE(), which is undefined behaviour in
// release builds.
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

// Reads a name from the table; any other text fails the reader.
template <typename Enum, size_t N>
std::optional<Enum> valueOf(const EnumName<Enum> (&names)[N], JsonReader &json)
{
    const std::optional<QString> text = json.string();
    if (!text)
        return std::nullopt;
    for (const auto &entry : names) {
        if (entry.text == *text)
            return entry.value;
    }
    // This matters most for phase, which read() accepts as absent: without the failure, an unknown
    // phase would pass for none.
    json.fail();
    return std::nullopt;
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

// Lists photos first, then each image's full and input file, then the raw request and response:
// one photo, two images and both raw files give 1 + 4 + 2 = 7 entries. Duplicates stay, so an
// image whose input is the full file itself lists it twice.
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

void Message::write(JsonWriter &json) const
{
    json.beginObject()
        .key("id"_L1)
        .uuid(id)
        .key("role"_L1)
        .string(roleText(role))
        .key("text"_L1)
        .string(text)
        .key("photos"_L1)
        .list(photos)
        .key("images"_L1)
        .list(images)
        .key("status"_L1)
        .string(statusText(status))
        .key("startedAt"_L1)
        .number(startedAt.secondsSince2001);
    // From here on an absent field leaves its key out altogether, which read() takes as absent
    // again.
    if (responseId)
        json.key("responseId"_L1).string(*responseId);
    if (rawRequest) {
        json.key("rawRequest"_L1);
        rawRequest->write(json);
    }
    if (rawResponse) {
        json.key("rawResponse"_L1);
        rawResponse->write(json);
    }
    if (phase)
        json.key("phase"_L1).string(phaseText(*phase));
    if (notice)
        json.key("notice"_L1).string(*notice);
    if (error) {
        json.key("error"_L1);
        error->write(json);
    }
    json.endObject();
}

std::optional<Message> Message::read(JsonReader &json)
{
    Message message;
    // Required fields go into optionals first, so that a missing key can be told from a default
    // value. The optional fields are read straight into the message, where staying empty is a
    // valid result.
    std::optional<QUuid> id;
    std::optional<Role> role;
    std::optional<QString> text;
    std::optional<QList<StoredFile>> photos;
    std::optional<QList<GeneratedImage>> images;
    std::optional<Status> status;
    std::optional<double> startedAt;
    const auto string = [&json] { return json.string(); };
    const auto storedFile = [&json] { return StoredFile::read(json); };
    const auto phaseName = [&json] { return valueOf(phaseNames, json); };
    const auto messageError = [&json] { return MessageError::read(json); };
    const bool read = json.object(
        JsonReader::member("id", [&] { id = json.uuid(); }),
        JsonReader::member("role", [&] { role = valueOf(roleNames, json); }),
        JsonReader::member("text", [&] { text = json.string(); }),
        JsonReader::member("photos", [&] { photos = json.list<StoredFile>(); }),
        JsonReader::member("images", [&] { images = json.list<GeneratedImage>(); }),
        JsonReader::member("status", [&] { status = valueOf(statusNames, json); }),
        JsonReader::member("startedAt", [&] { startedAt = json.number(); }),
        JsonReader::member("responseId", [&] { json.optional(message.responseId, string); }),
        JsonReader::member("rawRequest", [&] { json.optional(message.rawRequest, storedFile); }),
        JsonReader::member("rawResponse", [&] { json.optional(message.rawResponse, storedFile); }),
        JsonReader::member("phase", [&] { json.optional(message.phase, phaseName); }),
        JsonReader::member("notice", [&] { json.optional(message.notice, string); }),
        JsonReader::member("error", [&] { json.optional(message.error, messageError); }));
    // Tests presence, not content: an empty text or an empty photo list passes.
    if (!read || !id || !role || !text || !photos || !images || !status || !startedAt)
        return std::nullopt;
    message.id = *id;
    message.role = *role;
    message.text = std::move(*text);
    message.photos = std::move(*photos);
    message.images = std::move(*images);
    message.status = *status;
    message.startedAt = TimePoint{*startedAt};
    return message;
}

size_t qHash(const Message &message, size_t seed) noexcept
{
    const auto optionalHash = [](const auto &field) -> size_t { return field ? qHash(*field) : 0; };
    // The phase's number is raised by one so that a phase numbered 0 doesn't hash like no phase at
    // all, which counts as 0.
    return qHashMulti(seed, message.id, int(message.role), message.text,
                      qHashRange(message.photos.begin(), message.photos.end()),
                      qHashRange(message.images.begin(), message.images.end()),
                      int(message.status), message.startedAt, optionalHash(message.responseId),
                      optionalHash(message.rawRequest), optionalHash(message.rawResponse),
                      message.phase ? int(*message.phase) + 1 : 0, optionalHash(message.notice),
                      optionalHash(message.error));
}

/*
 * Reads a response's JSON into optional fields, then derives the reply's text and images from
 * them. decode() insists on the id and the status and leaves the rest to small readers that turn a
 * wrong shape into an absent value. replyContent() and isGeneratingImage() work on the decoded
 * structure and treat absent output as an empty list. Images stay base64 text until replyContent()
 * decodes them.
 */
#include "openai/OpenAIResponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Used for the type fields: a missing type becomes an empty string, which matches none of the
// names compared below.
QString stringOrEmpty(const QJsonValue &value) { return value.isString() ? value.toString() : QString(); }

// An empty string stays present, which matters for image results: "" is a result, absence means
// none yet.
std::optional<QString> lenientString(const QJsonValue &value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// An array whose elements are all objects, each read by `read`; anything else is absent.
template <typename T, typename Read>
std::optional<QList<T>> objectList(const QJsonValue &value, Read read)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<T> items;
    items.reserve(array.size());
    for (const QJsonValue &element : array) {
        // One element of another type drops the whole list, not just itself. An empty array
        // differs from that: it gives a present, empty list.
        if (!element.isObject())
            return std::nullopt;
        items.append(read(element.toObject()));
    }
    return items;
}

OpenAIResponse::Part readPart(const QJsonObject &object)
{
    return {stringOrEmpty(object.value("type"_L1)), lenientString(object.value("text"_L1)),
            lenientString(object.value("refusal"_L1))};
}

OpenAIResponse::OutputItem readItem(const QJsonObject &object)
{
    return {stringOrEmpty(object.value("type"_L1)),
            objectList<OpenAIResponse::Part>(object.value("content"_L1), readPart),
            lenientString(object.value("result"_L1))};
}

// An object with one optional string field; null or missing gives an absent field, a value of
// another type makes the whole object absent.
std::optional<std::optional<QString>> optionalStringField(const QJsonValue &value, QLatin1StringView key)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonValue field = value.toObject().value(key);
    // The two levels differ here. Returning an empty inner optional fills the outer one, so {} is
    // a present object without its field; nullopt, as for {"message": 5}, empties the outer one.
    if (field.isUndefined() || field.isNull())
        return std::optional<QString>();
    if (!field.isString())
        return std::nullopt;
    return std::optional(field.toString());
}

// Base64 with every character outside the alphabet skipped (line breaks and the like).
std::optional<QByteArray> decodeImage(const QString &base64)
{
    // Cleaning must come first, since the strict decoder below would give up at a line break:
    // "AAEC\r\nAwQF" becomes "AAECAwQF". The URL-safe characters "-" and "_" are skipped as well.
    QByteArray cleaned;
    cleaned.reserve(base64.size());
    for (const QChar c : base64) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
            || u == '/' || u == '=')
            cleaned.append(char(u));
    }
    auto decoded = QByteArray::fromBase64Encoding(cleaned, QByteArray::AbortOnBase64DecodingErrors);
    // Text that decodes to no bytes counts as no image.
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

std::optional<OpenAIResponse> OpenAIResponse::decode(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue id = object.value("id"_L1);
    const QJsonValue status = object.value("status"_L1);
    if (!id.isString() || !status.isString())
        return std::nullopt;

    OpenAIResponse response;
    response.id = id.toString();
    response.status = status.toString();
    response.output = objectList<OutputItem>(object.value("output"_L1), readItem);
    // "error": null gives no failure, while "error": {} gives a failure without a message.
    if (const auto message = optionalStringField(object.value("error"_L1), "message"_L1))
        response.error = Failure{*message};
    if (const auto reason = optionalStringField(object.value("incomplete_details"_L1), "reason"_L1))
        response.incompleteDetails = IncompleteDetails{*reason};
    return response;
}

bool OpenAIResponse::isRunning() const
{
    // Any other status, even one unknown here, counts as no longer running.
    return status == "queued"_L1 || status == "in_progress"_L1;
}

ReplyContent replyContent(const OpenAIResponse &response)
{
    QStringList pieces;
    ReplyContent content;
    // The loop keeps the list returned by value_or() alive, so the references to its items hold
    // throughout.
    for (const OpenAIResponse::OutputItem &item : response.output.value_or(QList<OpenAIResponse::OutputItem>())) {
        if (item.type == "message"_L1) {
            for (const OpenAIResponse::Part &part : item.content.value_or(QList<OpenAIResponse::Part>())) {
                // Only a part typed "refusal" is read from its refusal field; any other type
                // contributes its text, if it has one.
                const std::optional<QString> &piece = part.type == "refusal"_L1 ? part.refusal : part.text;
                // Empty pieces are left out so that they add no blank lines: "A", "" and "B" join
                // as "A\n\nB".
                if (piece && !piece->isEmpty())
                    pieces.append(*piece);
            }
        } else if (item.type == "image_generation_call"_L1 && item.result) {
            // A result that does not decode is skipped, and the other images and the text are
            // kept.
            if (auto image = decodeImage(*item.result))
                content.images.append(std::move(*image));
        }
    }
    content.text = pieces.join("\n\n"_L1);
    return content;
}

bool isGeneratingImage(const OpenAIResponse &response)
{
    if (!response.output)
        return false;
    return std::any_of(response.output->cbegin(), response.output->cend(), [](const auto &item) {
        // Looks at the result alone, not at the response's status.
        return item.type == "image_generation_call"_L1 && !item.result;
    });
}

/*
 * Writes the JSON body of a response request in one forward pass. encode() first measures the
 * input to size the buffer, then writes the settings, the tools and the input items. Each item
 * goes to a visitor that writes its role and content, and the parts of a user item go on to a
 * second visitor. All of them append to the same writer, so the order of the calls is the order of
 * the JSON.
 */
#include "openai/ResponseRequest.h"

#include "core/JsonWriter.h"

#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;

// The fixed locale keeps the day and month names English whatever the system's language; the date
// follows the system's time zone.
QString currentDateText()
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDateTime::currentDateTime(), u"dddd, d MMMM yyyy"_s);
}

// The request carries every photo of the conversation: the body is sized up front and the
// photos are base64-encoded straight into it, so those megabytes are written once.
namespace {

// Covers each kind of user content with an overload, as std::visit requires. It borrows the writer
// and is made afresh for each part.
struct ContentWriter
{
    JsonWriter &json;
    void operator()(const InputContent::Image &image) const
    {
        json.beginObject().key("type"_L1).string(u"input_image").key("image_url"_L1).dataURL(image.bytes, image.mimeType).endObject();
    }
    void operator()(const InputContent::Text &text) const
    {
        json.beginObject().key("type"_L1).string(u"input_text").key("text"_L1).string(text.text).endObject();
    }
    void operator()(const InputContent::File &file) const
    {
        json.beginObject().key("type"_L1).string(u"input_file").key("filename"_L1).string(file.name).key("file_data"_L1).dataURL(file.bytes, file.mimeType).endObject();
    }
};

struct ItemWriter
{
    JsonWriter &json;
    void operator()(const InputItem::System &item) const { textItem(u"system", item.content); }
    void operator()(const InputItem::Assistant &item) const { textItem(u"assistant", item.content); }
    void operator()(const InputItem::User &item) const
    {
        // User content is an array of typed parts, even for a single text, whereas the other roles
        // take a plain string.
        json.beginObject().key("role"_L1).string(u"user").key("content"_L1).beginArray();
        for (const InputContent &part : item.content)
            std::visit(ContentWriter{json}, part.value);
        json.endArray().endObject();
    }
    void textItem(QStringView role, const QString &content) const
    {
        json.beginObject().key("role"_L1).string(role).key("content"_L1).string(content).endObject();
    }
};

// Generous for the text, exact for the data URLs, which are nearly all of a large body.
qsizetype estimatedSize(const QList<InputItem> &input)
{
    // The starting allowance also has to cover the model and the tools, which are not measured.
    qsizetype size = 512;
    for (const InputItem &item : input) {
        if (const auto *user = std::get_if<InputItem::User>(&item.value)) {
            for (const InputContent &part : user->content) {
                if (const auto *image = std::get_if<InputContent::Image>(&part.value))
                    size += JsonWriter::dataURLSize(image->bytes.size(), image->mimeType.size()) + 64;
                else if (const auto *file = std::get_if<InputContent::File>(&part.value))
                    size += JsonWriter::dataURLSize(file->bytes.size(), file->mimeType.size())
                        + file->name.size() * 3 + 64;
                else
                    size += std::get<InputContent::Text>(part.value).text.size() * 3 + 64;
            }
        } else if (const auto *system = std::get_if<InputItem::System>(&item.value)) {
            size += system->content.size() * 3 + 64;
        } else {
            // Assumes the one kind left after the tests above; std::get throws if a new kind of
            // item reaches it.
            size += std::get<InputItem::Assistant>(item.value).content.size() * 3 + 64;
        }
    }
    return size;
}

} // namespace

QByteArray ResponseRequest::encode() const
{
    JsonWriter json(estimatedSize(input));
    // Both flags and the tools array are written even when false or empty.
    json.beginObject()
        .key("stream"_L1)
        .boolean(stream)
        .key("background"_L1)
        .boolean(background)
        .key("model"_L1)
        .string(model)
        .key("tools"_L1)
        .beginArray();
    for (const Tool &tool : tools)
        json.beginObject().key("type"_L1).string(tool.type).key("model"_L1).string(tool.model).endObject();
    json.endArray().key("input"_L1).beginArray();
    for (const InputItem &item : input)
        std::visit(ItemWriter{json}, item.value);
    json.endArray().endObject();
    return json.take();
}

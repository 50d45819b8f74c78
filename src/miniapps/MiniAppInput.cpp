/*
 * Converts one input field to and from a JSON object, with its kind stored as a word.
 */
#include "miniapps/MiniAppInput.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

using namespace Qt::StringLiterals;

// Both write and read take their words from here, so the two directions stay matched. Any kind
// other than Image comes out as "file".
QString kindText(MiniAppInput::Kind kind) { return kind == MiniAppInput::Kind::Image ? u"image"_s : u"file"_s; }

void MiniAppInput::write(JsonWriter &json) const
{
    json.beginObject()
        .key("id"_L1)
        .uuid(id)
        .key("kind"_L1)
        .string(kindText(kind))
        .key("title"_L1)
        .string(title)
        .endObject();
}

std::optional<MiniAppInput> MiniAppInput::read(JsonReader &json)
{
    std::optional<QUuid> id;
    std::optional<QString> kind;
    std::optional<QString> title;
    const bool read = json.object(JsonReader::member("id", [&] { id = json.uuid(); }),
                                  JsonReader::member("kind", [&] { kind = json.string(); }),
                                  JsonReader::member("title", [&] { title = json.string(); }));
    if (!read || !id || !kind || !title)
        return std::nullopt;
    if (*kind == kindText(Kind::Image))
        return MiniAppInput{*id, Kind::Image, *title};
    if (*kind == kindText(Kind::File))
        return MiniAppInput{*id, Kind::File, *title};
    // An unknown kind rejects the field rather than falling back to the struct's default of Image.
    return std::nullopt;
}

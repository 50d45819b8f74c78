#include "miniapps/MiniAppInput.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

using namespace Qt::StringLiterals;

QString kindText(MiniAppInput::Kind kind) { return kind == MiniAppInput::Kind::Image ? u"image"_s : u"file"_s; }

void MiniAppInput::write(JsonWriter &json) const
{
    json.beginObject().key("id"_L1).uuid(id).key("kind"_L1).string(kindText(kind)).key("title"_L1).string(title).endObject();
}

std::optional<MiniAppInput> MiniAppInput::read(JsonReader &json)
{
    std::optional<QUuid> id;
    std::optional<QString> kind;
    std::optional<QString> title;
    if (!json.beginObject())
        return std::nullopt;
    while (const auto key = json.nextKey()) {
        if (*key == "id")
            id = json.uuid();
        else if (*key == "kind")
            kind = json.string();
        else if (*key == "title")
            title = json.string();
        else
            json.skip();
    }
    if (json.failed() || !id || !kind || !title)
        return std::nullopt;
    if (*kind == kindText(Kind::Image))
        return MiniAppInput{*id, Kind::Image, *title};
    if (*kind == kindText(Kind::File))
        return MiniAppInput{*id, Kind::File, *title};
    return std::nullopt;
}

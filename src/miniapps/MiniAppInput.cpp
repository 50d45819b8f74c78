#include "miniapps/MiniAppInput.h"

#include "storage/JsonFields.h"

using namespace Qt::StringLiterals;

QString kindText(MiniAppInput::Kind kind) { return kind == MiniAppInput::Kind::Image ? u"image"_s : u"file"_s; }

QJsonObject MiniAppInput::toJson() const
{
    return {{"id"_L1, JsonFields::uuidText(id)}, {"kind"_L1, kindText(kind)}, {"title"_L1, title}};
}

std::optional<MiniAppInput> MiniAppInput::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto id = JsonFields::requiredUuid(object, "id"_L1);
    const auto kind = JsonFields::requiredString(object, "kind"_L1);
    const auto title = JsonFields::requiredString(object, "title"_L1);
    if (!id || !kind || !title)
        return std::nullopt;
    if (*kind == kindText(Kind::Image))
        return MiniAppInput{*id, Kind::Image, *title};
    if (*kind == kindText(Kind::File))
        return MiniAppInput{*id, Kind::File, *title};
    return std::nullopt;
}

#include "storage/GeneratedImage.h"

using namespace Qt::StringLiterals;

QJsonObject GeneratedImage::toJson() const
{
    return QJsonObject{{"full"_L1, full.toJson()}, {"input"_L1, input.toJson()}};
}

std::optional<GeneratedImage> GeneratedImage::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto full = StoredFile::fromJson(object.value("full"_L1));
    const auto input = StoredFile::fromJson(object.value("input"_L1));
    if (!full || !input)
        return std::nullopt;
    return GeneratedImage{*full, *input};
}

#include "storage/GeneratedImage.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

using namespace Qt::StringLiterals;

void GeneratedImage::write(JsonWriter &json) const
{
    json.beginObject().key("full"_L1);
    full.write(json);
    json.key("input"_L1);
    input.write(json);
    json.endObject();
}

std::optional<GeneratedImage> GeneratedImage::read(JsonReader &json)
{
    std::optional<StoredFile> full;
    std::optional<StoredFile> input;
    if (!json.beginObject())
        return std::nullopt;
    while (const auto key = json.nextKey()) {
        if (*key == "full")
            full = StoredFile::read(json);
        else if (*key == "input")
            input = StoredFile::read(json);
        else
            json.skip();
    }
    if (json.failed() || !full || !input)
        return std::nullopt;
    return GeneratedImage{*full, *input};
}

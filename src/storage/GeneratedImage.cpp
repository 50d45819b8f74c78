/*
 * Writes and reads the JSON object that pairs an image's full file with its input copy, each
 * nested in StoredFile's own form.
 */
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
    const bool read = json.object(JsonReader::member("full", [&] { full = StoredFile::read(json); }),
                                  JsonReader::member("input", [&] { input = StoredFile::read(json); }));
    // Both files are required: an object holding just one of them gives no image.
    if (!read || !full || !input)
        return std::nullopt;
    return GeneratedImage{*full, *input};
}

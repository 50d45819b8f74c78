/*
 * Counts a mini app's fields by kind and converts the whole record to and from a JSON object,
 * leaving each field's own JSON to MiniAppInput.
 */
#include "miniapps/MiniApp.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"

using namespace Qt::StringLiterals;

qsizetype MiniApp::imageFieldCount() const
{
    return std::count_if(inputs.cbegin(), inputs.cend(),
                         [](const MiniAppInput &input) { return input.kind == MiniAppInput::Kind::Image; });
}

// Whatever is not an image field counts as a file field, so the two counts add up to the number of
// inputs.
qsizetype MiniApp::fileFieldCount() const { return inputs.size() - imageFieldCount(); }

void MiniApp::write(JsonWriter &json) const
{
    json.beginObject()
        .key("id"_L1)
        .uuid(id)
        .key("name"_L1)
        .string(name)
        .key("prompt"_L1)
        .string(prompt)
        .key("inputs"_L1)
        .list(inputs)
        .key("createdAt"_L1)
        .number(createdAt.secondsSince2001)
        .endObject();
}

// Each member lands in its own optional, so a missing key can be told from an empty value: an
// empty name is accepted, an absent one rejects the mini app.
std::optional<MiniApp> MiniApp::read(JsonReader &json)
{
    std::optional<QUuid> id;
    std::optional<QString> name;
    std::optional<QString> prompt;
    std::optional<QList<MiniAppInput>> inputs;
    std::optional<double> createdAt;
    const bool read = json.object(JsonReader::member("id", [&] { id = json.uuid(); }),
                                  JsonReader::member("name", [&] { name = json.string(); }),
                                  JsonReader::member("prompt", [&] { prompt = json.string(); }),
                                  JsonReader::member("inputs", [&] { inputs = json.list<MiniAppInput>(); }),
                                  JsonReader::member("createdAt", [&] { createdAt = json.number(); }));
    if (!read || !id || !name || !prompt || !inputs || !createdAt)
        return std::nullopt;
    // The values are matched to the struct's fields by position. Name and prompt are both strings,
    // so swapping them would still compile.
    return MiniApp{*id, *name, *prompt, *inputs, TimePoint{*createdAt}};
}

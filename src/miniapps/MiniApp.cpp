#include "miniapps/MiniApp.h"

#include "storage/JsonFields.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

qsizetype MiniApp::imageFieldCount() const
{
    return std::count_if(inputs.cbegin(), inputs.cend(),
                         [](const MiniAppInput &input) { return input.kind == MiniAppInput::Kind::Image; });
}

qsizetype MiniApp::fileFieldCount() const { return inputs.size() - imageFieldCount(); }

QJsonObject MiniApp::toJson() const
{
    return {{"id"_L1, JsonFields::uuidText(id)},
            {"name"_L1, name},
            {"prompt"_L1, prompt},
            {"inputs"_L1, JsonFields::toArray(inputs)},
            {"createdAt"_L1, createdAt.secondsSince2001}};
}

std::optional<MiniApp> MiniApp::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const auto id = JsonFields::requiredUuid(object, "id"_L1);
    const auto name = JsonFields::requiredString(object, "name"_L1);
    const auto prompt = JsonFields::requiredString(object, "prompt"_L1);
    const auto inputs = JsonFields::listFromJson<MiniAppInput>(object.value("inputs"_L1));
    const auto createdAt = JsonFields::requiredNumber(object, "createdAt"_L1);
    if (!id || !name || !prompt || !inputs || !createdAt)
        return std::nullopt;
    return MiniApp{*id, *name, *prompt, *inputs, TimePoint{*createdAt}};
}

#include "miniapps/Run.h"

#include "storage/JsonFields.h"

using namespace Qt::StringLiterals;

QList<StoredFile> Run::allStoredFiles() const
{
    QList<StoredFile> stored;
    for (const QList<PickedFile> &picked : files) {
        for (const PickedFile &file : picked) {
            if (file.stored)
                stored.append(*file.stored);
        }
    }
    if (result)
        stored += result->files();
    return stored;
}

QJsonObject Run::toJson() const
{
    QJsonObject answerObject;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        answerObject.insert(it.key(), it.value());
    // Field ids become member names in their upper-case text form.
    QJsonObject fileObject;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        fileObject.insert(JsonFields::uuidText(it.key()), JsonFields::toArray(it.value()));
    QJsonObject object{{"answers"_L1, answerObject}, {"files"_L1, fileObject}};
    if (result)
        object.insert("result"_L1, result->toJson());
    return object;
}

std::optional<Run> Run::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue answerValue = object.value("answers"_L1);
    const QJsonValue fileValue = object.value("files"_L1);
    if (!answerValue.isObject() || !fileValue.isObject())
        return std::nullopt;

    Run run;
    const QJsonObject answerObject = answerValue.toObject();
    for (auto it = answerObject.constBegin(); it != answerObject.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        run.answers.insert(it.key(), it.value().toString());
    }
    const QJsonObject fileObject = fileValue.toObject();
    for (auto it = fileObject.constBegin(); it != fileObject.constEnd(); ++it) {
        const std::optional<QUuid> fieldId = JsonFields::parseUuid(it.key());
        std::optional<QList<PickedFile>> picked = JsonFields::listFromJson<PickedFile>(it.value());
        if (!fieldId || !picked)
            return std::nullopt;
        run.files.insert(*fieldId, std::move(*picked));
    }
    const QJsonValue resultValue = object.value("result"_L1);
    if (!resultValue.isUndefined() && !resultValue.isNull()) {
        run.result = Message::fromJson(resultValue);
        if (!run.result)
            return std::nullopt;
    }
    return run;
}

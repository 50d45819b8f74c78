/*
 * Turns a run into JSON and back and lists the blobs it refers to. write and read mirror each
 * other: one object with "answers", "files" and, when there is one, "result". A member added to
 * one must be added to the other. Since read rejects a document without the first two, write puts
 * them out even when they are empty.
 */
#include "miniapps/Run.h"

#include "core/JsonReader.h"
#include "core/JsonWriter.h"
#include "core/UuidText.h"

using namespace Qt::StringLiterals;

QList<StoredFile> Run::allStoredFiles() const
{
    QList<StoredFile> stored;
    // Fields come in the hash's unspecified order; only the files within one field keep their
    // picking order.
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

void Run::write(JsonWriter &json) const
{
    json.beginObject().key("answers"_L1).beginObject();
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        json.key(it.key()).string(it.value());
    // Field ids become member names in their upper-case text form.
    json.endObject().key("files"_L1).beginObject();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        json.key(uuidText(it.key())).list(it.value());
    json.endObject();
    if (result) {
        json.key("result"_L1);
        result->write(json);
    }
    json.endObject();
}

std::optional<Run> Run::read(JsonReader &json)
{
    Run run;
    bool hasAnswers = false;
    bool hasFiles = false;
    const auto readAnswers = [&] {
        hasAnswers = json.beginObject();
        // If the member occurs twice, the later one replaces the earlier instead of merging with
        // it.
        run.answers.clear();
        while (const auto question = json.nextKey()) {
            // Taken before the answer is read: the name's view does not outlast that read.
            const QString text = QString::fromUtf8(*question);
            if (const std::optional<QString> answer = json.string())
                run.answers.insert(text, *answer);
        }
    };
    const auto readFiles = [&] {
        hasFiles = json.beginObject();
        run.files.clear();
        while (const auto field = json.nextKey()) {
            const std::optional<QUuid> fieldId = parseUuid(QUtf8StringView(*field));
            // Read even when the key is no UUID, so the value is consumed before the document is
            // failed.
            std::optional<QList<PickedFile>> picked = json.list<PickedFile>();
            if (!fieldId)
                json.fail();
            else if (picked)
                run.files.insert(*fieldId, std::move(*picked));
        }
    };
    const bool read = json.object(
        JsonReader::member("answers", readAnswers), JsonReader::member("files", readFiles),
        JsonReader::member("result", [&] { json.optional(run.result, [&json] { return Message::read(json); }); }));
    // The flags catch an absent member, whose lambda does not run; an empty object still sets its
    // flag and passes.
    if (!read || !hasAnswers || !hasFiles)
        return std::nullopt;
    return run;
}

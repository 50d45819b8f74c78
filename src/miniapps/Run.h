#pragma once

#include "media/FileImport.h"
#include "storage/Message.h"

#include <QHash>
#include <QMap>

// The state of one mini app's current run: the answers typed, the files picked per field and
// the result of the last run. A run that does not exist yet is the empty run.
struct Run
{
    // Answer by question text.
    QMap<QString, QString> answers;
    // Picked files by field id, each list in picking order.
    QHash<QUuid, QList<PickedFile>> files;
    std::optional<Message> result;

    // Every blob the run owns: the picked files (of fields that no longer exist too), then the
    // result's files.
    QList<StoredFile> allStoredFiles() const;

    void write(JsonWriter &json) const;
    // Nothing when "answers" or "files" is missing or anything in it does not decode.
    static std::optional<Run> read(JsonReader &json);

    friend bool operator==(const Run &, const Run &) = default;
};

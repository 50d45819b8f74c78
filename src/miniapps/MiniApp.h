#pragma once

#include "miniapps/MiniAppInput.h"
#include "storage/TimePoint.h"

#include <QList>

// A prompt written once and run many times: questions are marked in it with triple brackets,
// and its fields take images or files at run time.
struct MiniApp
{
    QUuid id;
    QString name;
    QString prompt;
    QList<MiniAppInput> inputs;
    TimePoint createdAt;

    qsizetype imageFieldCount() const;
    qsizetype fileFieldCount() const;

    void write(JsonWriter &json) const;
    static std::optional<MiniApp> read(JsonReader &json);

    friend bool operator==(const MiniApp &, const MiniApp &) = default;
};

inline size_t qHash(const MiniApp &app, size_t seed = 0) noexcept
{
    return qHashMulti(seed, app.id, app.name, app.prompt, app.inputs, app.createdAt);
}

#pragma once

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

class JsonReader;
class JsonWriter;

// A field of a mini app in which the user picks images or files at run time. Its files are
// filed under its id in the run.
struct MiniAppInput
{
    enum class Kind {
        Image,
        File
    };

    QUuid id;
    Kind kind = Kind::Image;
    QString title;

    void write(JsonWriter &json) const;
    // Nothing when a key is missing or "kind" is neither "image" nor "file".
    static std::optional<MiniAppInput> read(JsonReader &json);

    friend bool operator==(const MiniAppInput &, const MiniAppInput &) = default;
};

inline size_t qHash(const MiniAppInput &input, size_t seed = 0) noexcept
{
    return qHashMulti(seed, input.id, int(input.kind), input.title);
}

// "image" or "file".
QString kindText(MiniAppInput::Kind kind);

#pragma once

#include "storage/StoredFile.h"

// An image the model produced: the file exactly as received, and the copy sent back to the
// model when later turns refer to it (a reduced re-encoding, or the full file itself).
struct GeneratedImage
{
    StoredFile full;
    StoredFile input;

    void write(JsonWriter &json) const;
    static std::optional<GeneratedImage> read(JsonReader &json);

    friend bool operator==(const GeneratedImage &, const GeneratedImage &) = default;
};

inline size_t qHash(const GeneratedImage &image, size_t seed = 0) noexcept
{
    return qHashMulti(seed, image.full, image.input);
}

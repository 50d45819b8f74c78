#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// Encodes 16 kHz mono 16-bit samples with FFmpeg's native AAC encoder (LC, the encoder's own
// bit rate) into an MPEG-4 audio file (the "ipod" muxer, brand M4A).
class AacFileWriter
{
public:
    static constexpr int sampleRate = 16000;

    // Creates the file; null when the encoder or the file cannot be set up.
    static std::unique_ptr<AacFileWriter> create(const QString &path);
    ~AacFileWriter();

    bool write(const std::int16_t *samples, std::size_t count);
    // Encodes what is left and writes the file's index; without it the file is unplayable.
    bool finish();

private:
    AacFileWriter();
    bool encode(bool flushing);
    bool sendPending(bool flushing);

    struct Handles;
    std::unique_ptr<Handles> m_av;
};

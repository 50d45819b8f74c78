/*
 * Records the default microphone into a temporary file. start() opens the writer and the input,
 * then each readyRead signal brings a block to readSamples(), which updates the level and passes
 * the samples to the writer. A non-null m_writer means the file is still unfinished: stop()
 * finishes it, discard() deletes it, and both clear the pointer.
 */
#include "platform/AudioRecorder.h"

#include "platform/AacFileWriter.h"
#include "platform/ScreenSleep.h"

#include <QAudioSource>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QUuid>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The meter's floor: what digital silence reads as.
constexpr double silentPower = -160.0;

// Root mean square against full scale, in decibels: a block of constant 16384 is 0.5, about -6 dB.
// Zero is caught before the logarithm.
double averagePowerOf(const std::int16_t *samples, std::size_t count)
{
    if (count == 0)
        return silentPower;
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / double(count)) / 32768.0;
    return rms > 0 ? std::max(silentPower, 20.0 * std::log10(rms)) : silentPower;
}
} // namespace

QCoro::Task<std::unique_ptr<AudioRecorder>> AudioRecorder::start()
{
    // The desktop has no record permission to ask for: an input that opens is the permission.
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    QAudioFormat format;
    format.setSampleRate(AacFileWriter::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // Samples reach the encoder without resampling, so the device itself must accept this format.
    if (device.isNull() || !device.isFormatSupported(format))
        throw MicrophoneError(MicrophoneError::Kind::Failed);

    const QString url = QDir(QDir::tempPath()).filePath(u"dictation-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".m4a"_s);
    std::unique_ptr<AacFileWriter> writer = AacFileWriter::create(url);
    if (!writer) {
        // The writer may have created the file before a later step failed.
        QFile::remove(url);
        throw MicrophoneError(MicrophoneError::Kind::Failed);
    }
    auto source = std::make_unique<QAudioSource>(device, format);
    std::unique_ptr<AudioRecorder> recorder(new AudioRecorder(url, std::move(source), std::move(writer)));
    recorder->m_input = recorder->m_source->start();
    if (!recorder->m_input || recorder->m_source->error() != QAudio::NoError) {
        recorder->discard();
        throw MicrophoneError(MicrophoneError::Kind::Failed);
    }
    connect(recorder->m_input, &QIODevice::readyRead, recorder.get(), &AudioRecorder::readSamples);
    ScreenSleep::holdOff();
    co_return recorder;
}

// Neither stop() nor the destructor calls this, so the caller of a successful start() has to.
void AudioRecorder::endSession() { ScreenSleep::allow(); }

AudioRecorder::AudioRecorder(QString url, std::unique_ptr<QAudioSource> source,
                             std::unique_ptr<AacFileWriter> writer)
    : m_url(std::move(url)), m_source(std::move(source)), m_writer(std::move(writer))
{
}

AudioRecorder::~AudioRecorder()
{
    if (m_writer)
        discard();
}

void AudioRecorder::readSamples()
{
    if (!m_writer || !m_input)
        return;
    const QByteArray block = m_input->readAll();
    const auto *samples = reinterpret_cast<const std::int16_t *>(block.constData());
    const std::size_t count = std::size_t(block.size()) / sizeof(std::int16_t);
    // An empty read keeps the last level.
    if (count == 0)
        return;
    m_averagePower = averagePowerOf(samples, count);
    // A failed write ends the recording at once; a later stop() then returns early.
    if (!m_writer->write(samples, count))
        discard();
}

void AudioRecorder::stop()
{
    if (!m_writer)
        return;
    // Fetches what the input still buffers, so the last words are not cut off. This may itself
    // discard the recording, so m_writer is checked again below.
    readSamples();
    m_source->stop();
    m_input = nullptr;
    if (m_writer && !m_writer->finish())
        discard();
    // Cleared so that the destructor does not delete the finished file.
    m_writer.reset();
}

// The writer goes first, closing the file before it is removed. With m_input null, a late
// readyRead does nothing.
void AudioRecorder::discard()
{
    m_source->stop();
    m_input = nullptr;
    m_writer.reset();
    QFile::remove(m_url);
}

void AudioRecorder::deleteRecording() { QFile::remove(m_url); }

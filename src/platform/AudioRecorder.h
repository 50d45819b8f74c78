#pragma once

#include "dictation/Microphone.h"
#include "dictation/MicrophoneError.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class QAudioSource;
class QIODevice;
class AacFileWriter;

// One recording from the default audio input: 16 kHz mono 16-bit samples, encoded as AAC LC
// in an M4A file named "dictation-" + UUID + ".m4a" in the temporary folder. The same samples
// feed the level meter. Only start() makes one, already recording.
class AudioRecorder : public QObject, public Recording
{
    Q_OBJECT

public:
    // Opens the default input and starts recording, holding off the screen saver; throws
    // MicrophoneError (Failed when there is no input, it does not open, or the file cannot be
    // written), and then the screen saver is left alone.
    static QCoro::Task<std::unique_ptr<AudioRecorder>> start();
    // Lets the screen saver run again after a recording; failures are ignored.
    static void endSession();

    // A recording that was never stopped cannot be finished any more; its file is deleted.
    ~AudioRecorder() override;

    QString url() const override { return m_url; }
    // dBFS of the latest block of samples; the reading is always current, so there is nothing
    // to refresh.
    double averagePower() override { return m_averagePower; }
    // Stops the input and finishes the file; a file that cannot be finished is deleted.
    void stop() override;
    void deleteRecording() override;

private:
    AudioRecorder(QString url, std::unique_ptr<QAudioSource> source, std::unique_ptr<AacFileWriter> writer);
    void readSamples();
    void discard();

    QString m_url;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    std::unique_ptr<AacFileWriter> m_writer;
    double m_averagePower = -160.0;
};

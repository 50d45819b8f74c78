#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

// One running recording, as the dictation controller drives it.
class Recording
{
public:
    virtual ~Recording() = default;

    // Where the audio is written (AAC in MPEG-4).
    virtual QString url() const = 0;
    // Refreshes the meter and reads the average power of the latest audio in dBFS (0 or below).
    virtual double averagePower() = 0;
    // Ends the recording and finishes the file.
    virtual void stop() = 0;
    // Removes the file; errors are ignored.
    virtual void deleteRecording() = 0;
};

// Where recordings come from: the system's microphone in the app, a scripted one in tests.
class Microphone
{
public:
    virtual ~Microphone() = default;

    // Opens the microphone and starts recording; throws MicrophoneError and nothing else.
    virtual QCoro::Task<std::unique_ptr<Recording>> start() = 0;
    // Gives the audio session back after a recording has been stopped.
    virtual void endSession() = 0;
};

// The recorder plugin's root object is the system's microphone.
Q_DECLARE_INTERFACE(Microphone, "app.tovanir.chat.Microphone/1")

#pragma once

#include "dictation/Microphone.h"
#include "platform/AudioRecorder.h"

// The default audio input, recorded by AudioRecorder.
class SystemMicrophone : public Microphone
{
public:
    QCoro::Task<std::unique_ptr<Recording>> start() override
    {
        co_return co_await AudioRecorder::start();
    }
    void endSession() override { AudioRecorder::endSession(); }
};

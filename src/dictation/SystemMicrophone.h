#pragma once

#include "dictation/Microphone.h"

// The default audio input, recorded by the recorder plugin, which is loaded on the first
// recording (see core/Plugins.h).
class SystemMicrophone : public Microphone
{
public:
    // Throws MicrophoneError (Failed) when the plugin is missing, as for any input that does
    // not open.
    QCoro::Task<std::unique_ptr<Recording>> start() override;
    void endSession() override;
};

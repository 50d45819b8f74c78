// The recorder plugin: the system's microphone, with Qt Multimedia and FFmpeg behind it, loaded
// only by a program that records (see core/Plugins.h).
#include "dictation/Microphone.h"
#include "platform/AudioRecorder.h"

#include <QtPlugin>

class RecorderPlugin : public QObject, public Microphone
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.tovanir.chat.Microphone/1")
    Q_INTERFACES(Microphone)

public:
    QCoro::Task<std::unique_ptr<Recording>> start() override { co_return co_await AudioRecorder::start(); }
    void endSession() override { AudioRecorder::endSession(); }
};

#include "RecorderPlugin.moc"

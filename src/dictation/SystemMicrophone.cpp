/*
 * Forwards both microphone calls to a plugin object looked up once, and turns a missing plugin
 * into an exception on start() but into nothing on endSession().
 */
#include "dictation/SystemMicrophone.h"

#include "core/Plugins.h"
#include "dictation/MicrophoneError.h"

using namespace Qt::StringLiterals;

namespace {
Microphone *recorder()
{
    // The first result is kept, null included, so a failed load is not retried.
    static Microphone *const plugin = loadPlugin<Microphone>("tovanir-recorder"_L1);
    return plugin;
}
} // namespace

QCoro::Task<std::unique_ptr<Recording>> SystemMicrophone::start()
{
    Microphone *plugin = recorder();
    if (!plugin)
        throw MicrophoneError(MicrophoneError::Kind::Failed);
    co_return co_await plugin->start();
}

void SystemMicrophone::endSession()
{
    if (Microphone *plugin = recorder())
        plugin->endSession();
}

#pragma once

// The desktop's counterpart of a phone's idle timer: while a recording runs the screen saver
// is held off through the freedesktop ScreenSaver service on the session bus, so the screen
// does not lock in the middle of a dictation. Without a session bus or such a service (a
// headless machine) both calls do nothing. Main thread only; the switch is process-wide.
namespace ScreenSleep {

void holdOff();
void allow();

} // namespace ScreenSleep

#pragma once

#include <QLatin1StringView>
#include <QObject>

// The parts that need heavy libraries are plugins, loaded the first time they are used: image
// preparation and display (Qt Gui and the image codecs), the recorder (Qt Multimedia and
// FFmpeg), HTTP (Qt Network) and the key store (QtKeychain, Qt DBus and the Secret Service). A
// program that never uses one never loads its libraries, so a command such as `tovanir help`
// starts as fast as a bare Qt Core program.

// The root object of the named plugin, loaded once for the life of the process; nothing when
// it is missing or does not load (the reason goes to the log). Thread-safe.
QObject *loadPlugin(QLatin1StringView name);

// The named plugin's implementation of the interface, or nothing.
template <typename Interface>
Interface *loadPlugin(QLatin1StringView name)
{
    return qobject_cast<Interface *>(loadPlugin(name));
}

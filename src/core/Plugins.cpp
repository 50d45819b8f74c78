#include "core/Plugins.h"

#include <QDir>
#include <QPluginLoader>

QObject *loadPlugin(QLatin1StringView name)
{
    // Plugins live beside the programs of the build; QPluginLoader keeps one instance of each.
    QPluginLoader loader(QDir(QStringLiteral(TOVANIR_PLUGIN_DIR)).filePath(name));
    QObject *instance = loader.instance();
    if (!instance)
        qWarning("The %s plugin did not load: %s", name.data(), qPrintable(loader.errorString()));
    return instance;
}

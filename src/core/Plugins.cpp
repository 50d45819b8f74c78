#include "core/Plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {
// The installed plugins sit in the app's library folder, at a fixed place from the installed
// program; a program that runs from the build has none there and uses the build's.
QString pluginPath(QLatin1StringView name)
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral(TOVANIR_PLUGIN_DIR_FROM_PROGRAM "/") + name + QStringLiteral(".so"));
    if (QFileInfo::exists(installed))
        return installed;
    return QDir(QStringLiteral(TOVANIR_PLUGIN_DIR)).filePath(name);
}
} // namespace

QObject *loadPlugin(QLatin1StringView name)
{
    // QPluginLoader keeps one instance of each plugin for the life of the process.
    QPluginLoader loader(pluginPath(name));
    QObject *instance = loader.instance();
    if (!instance)
        qWarning("The %s plugin did not load: %s", name.data(), qPrintable(loader.errorString()));
    return instance;
}

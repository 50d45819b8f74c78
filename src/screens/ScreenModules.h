#pragma once

// Pulls every screen module's statically linked QML plugin into the program that includes
// this header once (the app's main and the screen tests).
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tovanir_CommonPlugin)
Q_IMPORT_QML_PLUGIN(Tovanir_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Tovanir_MarkdownPlugin)
Q_IMPORT_QML_PLUGIN(Tovanir_MessagesPlugin)
Q_IMPORT_QML_PLUGIN(Tovanir_MiniAppsPlugin)
Q_IMPORT_QML_PLUGIN(Tovanir_ChatPlugin)
Q_IMPORT_QML_PLUGIN(Tovanir_RootPlugin)

#pragma once

#include <QObject>
#include <QQmlEngine>

// The app's three top-level tabs, in the tab bar's order.
namespace AppTab {
Q_NAMESPACE
QML_ELEMENT

enum Tab {
    Chat,
    MiniApps,
    Settings
};
Q_ENUM_NS(Tab)
} // namespace AppTab

// The floor of the window's start-up: a Qt Quick Controls window in the Material style, as
// large as the app's, showing one Text.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 420; height: 860; visible: true
    Text { anchors.centerIn: parent; text: "Welcome to Tovanir Chat" }
}
)");
    return engine.rootObjects().isEmpty() ? 1 : QGuiApplication::exec();
}

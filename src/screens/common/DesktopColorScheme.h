#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QQmlEngine>

// Whether the desktop asks for dark colours: the freedesktop appearance setting
// ("color-scheme", read and watched through the desktop portal). TOVANIR_COLOR_SCHEME=dark or
// light overrides it, for screenshots and for desktops without a portal.
class DesktopColorScheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)

public:
    explicit DesktopColorScheme(QObject *parent = nullptr);

    bool dark() const { return m_dark; }

signals:
    void darkChanged();

private slots:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void setScheme(uint scheme);

    bool m_dark = false;
};

#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

// The user's preferences store: the model choices, the selected tab and the switches, in one INI file in the
// user's configuration folder (Tovanir/TovanirChat.conf). The app and the `tovanir` command
// name that file, so they share it whatever QCoreApplication names they run under. Every
// change is written at once.
class Preferences
{
public:
    Preferences();

    // The stored string, or the fallback when the key is absent or holds something else.
    QString string(const QString &key, const QString &fallback) const;
    void setString(const QString &key, const QString &value);

    // The stored switch, or the fallback when the key is absent or holds something else.
    bool flag(const QString &key, bool fallback) const;
    void setFlag(const QString &key, bool value);

    // The stored list, or an empty list when the key is absent.
    QStringList stringList(const QString &key) const;
    void setStringList(const QString &key, const QStringList &value);

private:
    QSettings m_settings;
};

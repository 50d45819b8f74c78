#include "platform/Preferences.h"

#include <QStandardPaths>

// The file is named rather than found by organization and application: that search also
// looks for system-wide defaults, which this app has none of, and looks up Qt's installation
// to find them, a dozen file system calls at every start of a command.
Preferences::Preferences()
    : m_settings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + QStringLiteral("/Tovanir/TovanirChat.conf"),
                 QSettings::IniFormat)
{
}

QString Preferences::string(const QString &key, const QString &fallback) const
{
    const QVariant value = m_settings.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : fallback;
}

void Preferences::setString(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

bool Preferences::flag(const QString &key, bool fallback) const
{
    // The INI format reads a switch back as the text "true" or "false".
    const QString value = m_settings.value(key).toString();
    if (value == u"true")
        return true;
    if (value == u"false")
        return false;
    return fallback;
}

void Preferences::setFlag(const QString &key, bool value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

QStringList Preferences::stringList(const QString &key) const
{
    // The INI format reads a one-entry list back as a plain string; toStringList() takes both.
    return m_settings.value(key).toStringList();
}

void Preferences::setStringList(const QString &key, const QStringList &value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

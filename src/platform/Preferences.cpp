#include "platform/Preferences.h"

Preferences::Preferences()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tovanir"),
                 QStringLiteral("TovanirChat"))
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

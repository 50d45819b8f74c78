/*
 * Derives the display strings of the settings screens without keeping any state: hosts parsed from
 * the clients' base URLs, a version line and a masked key.
 */
#include "screens/settings/SettingsTexts.h"

#include "dictation/GroqClient.h"
#include "openai/OpenAIClient.h"
#include "settings/SettingsStore.h"

#include <QUrl>

using namespace Qt::StringLiterals;

SettingsTexts::SettingsTexts(QObject *parent) : QObject(parent) {}

QString SettingsTexts::openAIHost() { return QUrl(OpenAIClient::baseURL()).host(); }

QString SettingsTexts::groqHost() { return QUrl(GroqClient::baseURL()).host(); }

QString SettingsTexts::version() { return versionText(QStringLiteral(TOVANIR_VERSION), QStringLiteral(TOVANIR_BUILD_NUMBER)); }

QString SettingsTexts::versionText(const QString &version, const QString &build)
{
    const auto known = [](const QString &value) { return value.isEmpty() ? u"?"_s : value; };
    return known(version) + u" ("_s + known(build) + u')';
}

QString SettingsTexts::maskedKey(const QString &key)
{
    // Under 13 characters, showing 7 + 4 would hide at most one, so a 12-character key becomes 12
    // bullets.
    if (key.size() < 13)
        return QString(key.size(), u'\u2022');
    return key.left(7) + u'\u2026' + key.right(4);
}

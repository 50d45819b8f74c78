#pragma once

#include <QObject>
#include <QQmlEngine>

// What the settings screens show beside the store's state: the hosts the keys are sent to,
// the services' key prefixes and key pages, the app's version, and keys masked for display.
class SettingsTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString openAIHost READ openAIHost CONSTANT)
    Q_PROPERTY(QString groqHost READ groqHost CONSTANT)
    Q_PROPERTY(QString openAIKeyPrefix MEMBER openAIKeyPrefix CONSTANT)
    Q_PROPERTY(QString groqKeyPrefix MEMBER groqKeyPrefix CONSTANT)
    Q_PROPERTY(QUrl openAIKeysPage MEMBER openAIKeysPage CONSTANT)
    Q_PROPERTY(QUrl groqKeysPage MEMBER groqKeysPage CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    static inline const QString openAIKeyPrefix = QStringLiteral("sk-");
    static inline const QString groqKeyPrefix = QStringLiteral("gsk_");
    static inline const QUrl openAIKeysPage = QUrl(QStringLiteral("https://platform.openai.com/api-keys"));
    static inline const QUrl groqKeysPage = QUrl(QStringLiteral("https://console.groq.com/keys"));

    explicit SettingsTexts(QObject *parent = nullptr);

    // The host names of the base URLs in use, so the privacy texts name where keys really go.
    static QString openAIHost();
    static QString groqHost();
    // "0.1.0 (42)": the project's version and build number, each "?" when unknown.
    static QString version();
    static QString versionText(const QString &version, const QString &build);

    // Short keys as one "•" per character; longer ones as their first 7 characters, "…" and
    // their last 4, so the user can tell keys apart without the key being readable.
    Q_INVOKABLE static QString maskedKey(const QString &key);
};

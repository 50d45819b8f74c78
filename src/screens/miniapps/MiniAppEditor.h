#pragma once

#include "miniapps/MiniApp.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class MiniAppStore;
class RunStore;

// What one opening of the editor holds: the name, prompt and fields being edited, taken from
// the mini app when it opens (empty for a new one), until they are saved or discarded.
class MiniAppEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The mini app to edit; empty for a new one. Set once, when the editor opens.
    Q_PROPERTY(QString appId READ appId WRITE setAppId NOTIFY appIdChanged)
    Q_PROPERTY(bool isNew READ isNew NOTIFY appIdChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    // Each field: id, kind ("image" or "file"), title.
    Q_PROPERTY(QVariantList inputs READ inputs NOTIFY inputsChanged)
    Q_PROPERTY(QStringList questions READ questionList NOTIFY promptChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY promptChanged)

public:
    explicit MiniAppEditor(QObject *parent = nullptr);

    QString appId() const;
    void setAppId(const QString &id);
    bool isNew() const { return !m_app.has_value(); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt);
    QVariantList inputs() const;
    QStringList questionList() const;
    bool hasChanges() const;
    bool canSave() const;

    // Appends the marker of the typed question to the prompt, on its own line; false when
    // nothing is left of it once cleaned.
    Q_INVOKABLE bool addQuestion(const QString &typed);
    Q_INVOKABLE void addField(const QString &kind);
    Q_INVOKABLE void removeField(int index);
    Q_INVOKABLE void setFieldKind(int index, const QString &kind);
    Q_INVOKABLE void setFieldTitle(int index, const QString &title);
    // Adds or updates the mini app; returns its id, or "" when the prompt is blank.
    Q_INVOKABLE QString save();
    // Forgets the mini app's run, then the mini app.
    Q_INVOKABLE void deleteApp();

    // The question a typed text makes: without brackets and line feeds, spaces and tabs trimmed.
    static QString cleanQuestion(const QString &typed);
    // The prompt with the question's marker appended on a line of its own.
    static QString appendQuestion(const QString &prompt, const QString &question);

signals:
    void appIdChanged();
    void nameChanged();
    void promptChanged();
    void inputsChanged();
    void changed();

private:
    MiniAppStore *m_apps;
    RunStore *m_runs;
    std::optional<MiniApp> m_app;
    QString m_name;
    QString m_prompt;
    QList<MiniAppInput> m_inputs;
};

#pragma once

#include "miniapps/MiniApp.h"
#include "storage/StoredDocument.h"

#include <QObject>

// The user's mini apps, in the order they were added, kept in "mini-apps.json". Every change
// is written at once. It knows nothing of runs: whoever deletes a mini app removes its run
// first (RunStore::removeRun).
class MiniAppStore : public QObject
{
    Q_OBJECT
    // Set at creation when "mini-apps.json" exists but could not be read: the list then starts
    // empty, and the damaged file is moved aside, not written over, at the first save. What to
    // tell the user; empty otherwise.
    Q_PROPERTY(QString documentProblem READ documentProblem CONSTANT)
    // Why the last save failed; empty once a save succeeds. The list stays in memory meanwhile
    // and every change saves it again.
    Q_PROPERTY(QString saveProblem READ saveProblem NOTIFY saveProblemChanged)

public:
    // Reads the document; a missing or damaged one starts the list empty.
    explicit MiniAppStore(QObject *parent = nullptr);

    const QList<MiniApp> &apps() const { return m_apps; }
    QString documentProblem() const { return m_documentProblem; }
    QString saveProblem() const { return m_saveProblem; }
    // The first mini app with the id; nothing for no id.
    std::optional<MiniApp> app(const std::optional<QUuid> &id) const;

    MiniApp add(const QString &name, const QString &prompt, const QList<MiniAppInput> &inputs);
    // Keeps the id and creation time, so the run stays attached. Nothing for an unknown id.
    void update(const QUuid &id, const QString &name, const QString &prompt, const QList<MiniAppInput> &inputs);
    void remove(const QUuid &id);

signals:
    void appsChanged();
    void saveProblemChanged();

private:
    void save();

    QList<MiniApp> m_apps;
    StoredDocument m_document;
    QString m_documentProblem;
    QString m_saveProblem;
};

#pragma once

#include "miniapps/MiniApp.h"

#include <QObject>

// The user's mini apps, in the order they were added, kept in "mini-apps.json". Every change
// is written at once. It knows nothing of runs: whoever deletes a mini app removes its run
// first (RunStore::removeRun).
class MiniAppStore : public QObject
{
    Q_OBJECT

public:
    // Reads the document; a missing or damaged one starts the list empty.
    explicit MiniAppStore(QObject *parent = nullptr);

    const QList<MiniApp> &apps() const { return m_apps; }
    // The document existed but could not be read; the runs of its mini apps, and so their
    // blobs, are unknown.
    bool loadFailed() const { return m_loadFailed; }
    // The first mini app with the id; nothing for no id.
    std::optional<MiniApp> app(const std::optional<QUuid> &id) const;

    MiniApp add(const QString &name, const QString &prompt, const QList<MiniAppInput> &inputs);
    // Keeps the id and creation time, so the run stays attached. Nothing for an unknown id.
    void update(const QUuid &id, const QString &name, const QString &prompt, const QList<MiniAppInput> &inputs);
    void remove(const QUuid &id);

signals:
    void appsChanged();

private:
    void save() const;

    QList<MiniApp> m_apps;
    bool m_loadFailed = false;
};

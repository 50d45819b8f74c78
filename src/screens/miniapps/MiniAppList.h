#pragma once

#include "miniapps/MiniApp.h"
#include "screens/miniapps/MiniAppListRow.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantList>

class MiniAppStore;
class RunStore;

// The rows of the mini app list, newest first, each with its summary line and whether its
// run is under way; and the deletion of a mini app together with its run.
class MiniAppList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // MiniAppListRow values.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)

public:
    explicit MiniAppList(QObject *parent = nullptr);

    QVariantList rows() const;
    bool empty() const;

    // Forgets the run (answers, files, result and their blobs), then the mini app.
    Q_INVOKABLE void deleteApp(const QString &id);

    // "2 questions · 1 image · 3 files": the questions always, images and files when there are any.
    static QString summary(const MiniApp &app);

signals:
    void rowsChanged();

private:
    MiniAppStore *m_apps;
    RunStore *m_runs;
};

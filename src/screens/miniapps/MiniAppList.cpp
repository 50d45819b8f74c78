/*
 * Builds the rows of the mini app list from two stores on each read and keeps no copy of them. A
 * change signal from either store is passed on as rowsChanged, upon which QML bindings read rows()
 * and empty() again. Deletion goes to both stores, with the run first.
 */
#include "screens/miniapps/MiniAppList.h"

#include "app/TovanirChatApp.h"
#include "core/UuidText.h"
#include "miniapps/MiniAppStore.h"
#include "miniapps/RunStore.h"
#include "miniapps/Template.h"
#include "screens/common/StoreSingletons.h"

#include <algorithm>

MiniAppList::MiniAppList(QObject *parent)
    : QObject(parent),
      m_apps(StoreSingletons::app()->miniApps()),
      m_runs(StoreSingletons::app()->runs())
{
    connect(m_apps, &MiniAppStore::appsChanged, this, &MiniAppList::rowsChanged);
    connect(m_runs, &RunStore::runsChanged, this, &MiniAppList::rowsChanged);
}

QVariantList MiniAppList::rows() const
{
    QList<MiniApp> apps = m_apps->apps();
    // The larger secondsSince2001 is newer and comes first; the stable sort leaves mini apps with
    // equal times in the store's order.
    std::stable_sort(apps.begin(), apps.end(), [](const MiniApp &a, const MiniApp &b) {
        return a.createdAt.secondsSince2001 > b.createdAt.secondsSince2001;
    });
    QVariantList rows;
    for (const MiniApp &app : std::as_const(apps)) {
        rows.append(QVariant::fromValue(MiniAppListRow{uuidText(app.id), app.name, summary(app), m_runs->isRunning(app.id)}));
    }
    return rows;
}

bool MiniAppList::empty() const { return m_apps->apps().isEmpty(); }

void MiniAppList::deleteApp(const QString &id)
{
    const QUuid appId(id);
    m_runs->removeRun(appId);
    m_apps->remove(appId);
}

QString MiniAppList::summary(const MiniApp &app)
{
    const auto count = int(questions(app.prompt).size());
    // The question part is there even for 0, while a count of 0 skips the other two: 1 question,
    // no images and 2 files give "1 question · 2 files".
    QStringList parts{count == 1 ? tr("1 question") : tr("%n questions", nullptr, count)};
    if (const auto images = int(app.imageFieldCount()))
        parts.append(images == 1 ? tr("1 image") : tr("%n images", nullptr, images));
    if (const auto files = int(app.fileFieldCount()))
        parts.append(files == 1 ? tr("1 file") : tr("%n files", nullptr, files));
    //: joins the parts of a mini app's summary line
    return parts.join(tr(" · "));
}

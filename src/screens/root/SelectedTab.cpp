/*
 * Restores the selected tab from the preferences on construction and writes each change back.
 */
#include "screens/root/SelectedTab.h"

using namespace Qt::StringLiterals;

namespace {
const QString preferenceKey = u"tab"_s;

// The stored names, indexed by AppTab::Tab.
const QStringList tabNames = {u"chat"_s, u"miniApps"_s, u"settings"_s};
} // namespace

SelectedTab::SelectedTab(QObject *parent) : QObject(parent)
{
    // The position in tabNames is the enum value: "settings" is at 2, which is AppTab::Settings.
    // An unknown name gives -1 and so Chat.
    const qsizetype stored = tabNames.indexOf(m_preferences.string(preferenceKey, tabNames.first()));
    m_tab = stored < 0 ? AppTab::Chat : AppTab::Tab(stored);
}

void SelectedTab::setTab(AppTab::Tab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    m_preferences.setString(preferenceKey, tabNames.at(tab));
    emit tabChanged();
}

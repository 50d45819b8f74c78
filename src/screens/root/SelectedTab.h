#pragma once

#include "platform/Preferences.h"
#include "screens/root/AppTab.h"

#include <QObject>
#include <QQmlEngine>

// The selected top-level tab, kept in the preferences under "tab" as "chat", "miniApps" or
// "settings" so the app reopens where it was left. Anything else stored there opens Chat.
class SelectedTab : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppTab::Tab tab READ tab WRITE setTab NOTIFY tabChanged)

public:
    explicit SelectedTab(QObject *parent = nullptr);

    AppTab::Tab tab() const { return m_tab; }
    // Selects the tab and writes it to the preferences at once.
    void setTab(AppTab::Tab tab);

signals:
    void tabChanged();

private:
    Preferences m_preferences;
    AppTab::Tab m_tab;
};

/*
 * Starts the settings store's model refresh as a task and ignores further calls while that task is
 * running.
 */
#include "screens/chat/ModelRefresh.h"

#include "screens/common/StoreSingletons.h"
#include "settings/SettingsStore.h"

void ModelRefresh::run()
{
    if (m_task.isRunning())
        return;
    SettingsStore *settings = StoreSingletons::app()->settings();
    m_task = TaskHandle::launch([settings](CancelToken) { return settings->refreshModelsIfNeeded(); });
}

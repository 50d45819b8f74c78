#include "ModelRefresh.h"

#include "common/StoreSingletons.h"
#include "storage/SettingsStore.h"

void ModelRefresh::run()
{
    if (m_task.isRunning())
        return;
    SettingsStore *settings = StoreSingletons::app()->settings();
    m_task = TaskHandle::launch([settings](CancelToken) { return settings->refreshModelsIfNeeded(); });
}

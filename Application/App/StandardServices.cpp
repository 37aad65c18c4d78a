#include "Application/Inputs/InputVariableManager.h"
#include "Application/Manager/AppManager.h"
#include "Application/Requests/APIRequestManager.h"
#include "Application/Variables/ContentManager.h"

namespace vestril::app {

// The process's services that read the configuration read the application manager's.

InputVariableManager& InputVariableManager::shared() {
    static InputVariableManager manager(defaultSettings(AppManager::shared().current()));
    return manager;
}

std::shared_ptr<APIRequestManager> APIRequestManager::shared() {
    // Kept past the end of main: requests may still be answered while the process ends.
    static const auto& instance = *new std::shared_ptr<APIRequestManager>(
        create(ContentManager::shared(), AppManager::shared().current()));
    return instance;
}

} // namespace vestril::app

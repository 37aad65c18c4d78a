#include "Application/App/RootServices.h"

#include "Application/Manager/AppManager.h"
#include "Application/Requests/APIRequestManager.h"

namespace vestril::app {

std::shared_ptr<APIRequestManager> apiRequestManagerOf(AppManager& root) {
    return root.apiRequestManager(
        [&root] { return APIRequestManager::create(*root.settings().store, root.current()); });
}

} // namespace vestril::app

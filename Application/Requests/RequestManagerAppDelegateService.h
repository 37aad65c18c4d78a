#pragma once

#include "Application/Core/AppDelegateService.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vestril::app {

class APIRequestManager;
class CredentialsKeychain;

// Once launching has finished: the device-management credentials from the command line (saved to
// the keychain, then read back with the others) or from the keychain, handed to the API request
// manager, which then sends the requests that waited for them.
class RequestManagerAppDelegateService : public AppDelegateService {
public:
    struct Dependencies {
        std::function<std::vector<std::string>()> arguments;
        std::function<std::shared_ptr<CredentialsKeychain>()> keychain;
        std::function<std::shared_ptr<APIRequestManager>()> requestManager;
        // Hides the values after these options from the process list; false when it could not.
        std::function<bool(const std::vector<std::string>& options)> maskArguments;

        // The process's arguments and its own argument area, with the given keychain and API
        // request manager.
        static Dependencies standard(std::function<std::shared_ptr<CredentialsKeychain>()> keychain,
                                     std::function<std::shared_ptr<APIRequestManager>()> requestManager);
    };

    explicit RequestManagerAppDelegateService(Dependencies dependencies);

    void applicationDidFinishLaunching(const AppNotification& notification) override;

private:
    Dependencies m_dependencies;
};

} // namespace vestril::app

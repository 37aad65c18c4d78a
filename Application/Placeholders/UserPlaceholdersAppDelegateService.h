#pragma once

#include "Application/Core/AppDelegateService.h"

#include <string>

namespace vestril::platform {
class AccountDatabase;
}

namespace vestril::app {

class ContentManager;

// At will-finish-launching: publishes USER_NAME, USER_FULL_NAME, USER_FIRST_NAME and
// USER_LAST_NAME. Running as root, the names are those of the console user.
class UserPlaceholdersAppDelegateService : public AppDelegateService {
public:
    struct Environment {
        ContentManager& contentVariables;
        const platform::AccountDatabase& accounts;
        // The process's own account name, and the console user's.
        std::string processUserName;
        std::string consoleUserName;
    };

    // The shared store, the machine's accounts, the process user and the console user.
    static Environment defaultEnvironment();

    explicit UserPlaceholdersAppDelegateService(Environment environment);

    void applicationWillFinishLaunching(const AppNotification&) override;

    // Not running as root: the process user's names.
    void publishUserPlaceholders() const;
    // Running as root: the console user's names, looked up in the account database.
    void retrieveRootUserConstants() const;

private:
    Environment m_environment;
};

} // namespace vestril::app

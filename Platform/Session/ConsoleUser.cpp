#include "Platform/Session/ConsoleUser.h"

#include "Platform/Session/LogindSessionLocator.h"
#include "Platform/Session/UserAccounts.h"

namespace vestril::platform {

std::string resolveConsoleUserName(const std::string& processUser, const ActiveSessionLocator& locator,
                                   const std::function<std::optional<std::string>(uid_t)>& nameOf) {
    if (processUser != "root") {
        return processUser;
    }
    if (const auto sessionUser = locator.activeGraphicalSessionUser()) {
        if (auto name = nameOf(*sessionUser); name && !name->empty()) {
            return *name;
        }
    }
    return processUser;
}

const std::string& consoleUserName() {
    static const std::string name =
        resolveConsoleUserName(processUserName(), LogindSessionLocator(), userNameOf);
    return name;
}

} // namespace vestril::platform

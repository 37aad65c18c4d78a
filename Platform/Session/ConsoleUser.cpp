#include "Platform/Session/ConsoleUser.h"

#include "Platform/Session/LogindSessionLocator.h"
#include "Platform/Session/UserAccounts.h"

#include <future>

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

namespace {

// Asked once, on a thread of its own: the asking thread waits for the answer (bounded by the
// locator's patience), and the look-up never waits on any other thread.
const std::shared_future<std::string>& lookUp() {
    static const std::shared_future<std::string> name =
        std::async(std::launch::async, [] {
            return resolveConsoleUserName(processUserName(), LogindSessionLocator(), userNameOf);
        }).share();
    return name;
}

} // namespace

const std::string& consoleUserName() {
    return lookUp().get();
}

} // namespace vestril::platform

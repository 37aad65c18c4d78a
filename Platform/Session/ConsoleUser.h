#pragma once

#include "Platform/Session/ActiveSessionLocator.h"

#include <functional>
#include <optional>
#include <string>

namespace vestril::platform {

// Who the console user is, from what the process knows: its own user, unless that is root; then the
// user of the active graphical session, when there is one and it has a name; else root.
std::string resolveConsoleUserName(const std::string& processUser, const ActiveSessionLocator& locator,
                                   const std::function<std::optional<std::string>(uid_t)>& nameOf);

// The console user of this process, asked of logind on the system bus; computed once.
const std::string& consoleUserName();

} // namespace vestril::platform

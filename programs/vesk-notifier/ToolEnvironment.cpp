/*
 * Takes the shell and home folder from the environment variables, with the account database as the
 * second source for the home folder.
 */
#include "programs/vesk-notifier/ToolEnvironment.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace vestril::notifier {

ToolEnvironment ToolEnvironment::fromProcess() {
    ToolEnvironment environment;
    if (const char* shell = std::getenv("SHELL")) {
        environment.shell = shell;
    }
    // An empty HOME counts as unset, so the account entry is used then too.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        environment.homeDirectory = home;
    } else if (const passwd* account = getpwuid(getuid())) {
        environment.homeDirectory = account->pw_dir;
    }
    return environment;
}

} // namespace vestril::notifier

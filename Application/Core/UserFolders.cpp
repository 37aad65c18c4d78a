/*
 * Finds the user's home and configuration folders from the environment, with the user database as
 * the fallback for the home folder; neither function checks that the folder exists.
 */
#include "Application/Core/UserFolders.h"

#include "Platform/Session/UserAccounts.h"

#include <cstdlib>

namespace vestril::app {

std::optional<std::filesystem::path> userHomeFolder() {
    // An empty or relative HOME is passed over like an unset one.
    if (const char* homeVariable = std::getenv("HOME"); homeVariable != nullptr && homeVariable[0] == '/') {
        return std::filesystem::path(homeVariable);
    }
    return platform::homeFolderOf(platform::processUserName());
}

std::optional<std::filesystem::path> userConfigurationFolder() {
    if (const char* configured = std::getenv("XDG_CONFIG_HOME");
        configured != nullptr && std::filesystem::path(configured).is_absolute()) {
        return std::filesystem::path(configured);
    }
    const std::optional<std::filesystem::path> home = userHomeFolder();
    if (!home) {
        return std::nullopt;
    }
    // A home of "/home/user" gives "/home/user/.config".
    return *home / ".config";
}

} // namespace vestril::app

#pragma once

#include <filesystem>
#include <optional>

namespace vestril::app {

// The process user's home folder: "$HOME" when it is an absolute path, else the one the user
// database gives; none without either.
std::optional<std::filesystem::path> userHomeFolder();

// The user's configuration folder: "$XDG_CONFIG_HOME", else "~/.config" (when the variable is unset
// or not an absolute path); none without a home folder.
std::optional<std::filesystem::path> userConfigurationFolder();

} // namespace vestril::app

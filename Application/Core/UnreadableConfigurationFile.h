#pragma once

#include "Application/Core/VestrilError.h"

#include <optional>
#include <string>

namespace vestril::config {
class ConfigurationLoadError;
}

namespace vestril::app {

// What the application reports for a configuration file it could not read (it vanished or may not
// be opened): missingConfigurationFile with the file's address. None for every other failure of a
// load, an item that is no regular file included, whose text stays the configuration model's. The
// checker tool reports the same file the same way.
std::optional<VestrilError> unreadableConfigurationFileError(const config::ConfigurationLoadError& error,
                                                             const std::string& path);

} // namespace vestril::app

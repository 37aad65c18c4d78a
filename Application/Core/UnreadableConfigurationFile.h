#pragma once

#include "Application/Core/VestrilError.h"

#include <optional>
#include <string>

namespace vestril::config {
class ConfigurationLoadError;
}

namespace vestril::app {

// What the application reports for a configuration file it found but could not read (it vanished,
// may not be opened or is no file at all): missingConfigurationFile with the file's address. None
// for every other failure of a load, whose text stays the configuration model's. The checker
// tool reports the same file the same way.
std::optional<VestrilError> unreadableConfigurationFileError(const config::ConfigurationLoadError& error,
                                                             const std::string& path);

} // namespace vestril::app

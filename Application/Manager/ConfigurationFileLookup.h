#pragma once

#include "Application/Core/VestrilError.h"
#include "Foundation/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

class LastConfigurationStore;

// The configuration file's name: the value of "-c" (else of "--config") with ".plist" appended
// unless it ends with it, saved in the store when any argument is "--save"; without one, the saved
// name; without that, "Vestril.plist".
std::string configurationFileName(const std::vector<std::string>& arguments,
                                  const LastConfigurationStore& store);

// Where the configuration file is looked for, first to last.
struct ConfigurationFolders {
    std::filesystem::path managedPreferences;
    // The machine-wide Application Support folder, whose "Vestril" folder is looked in; none when
    // there is no such folder.
    std::optional<std::filesystem::path> applicationSupport;
};

// The first of the two candidates where anything exists, logged as found; otherwise an internal
// error naming both folders.
Result<std::filesystem::path, VestrilError> configurationFileURL(const std::string& name,
                                                                 const ConfigurationFolders& folders);

// The file configurationFileName and configurationFileURL will find for these arguments, found without
// logging or saving anything: for work started ahead of the load. Nothing when no candidate exists.
std::optional<std::filesystem::path> configurationFileAhead(const std::vector<std::string>& arguments,
                                                            const LastConfigurationStore& store,
                                                            const ConfigurationFolders& folders);

} // namespace vestril::app

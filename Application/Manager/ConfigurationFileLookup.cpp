#include "Application/Manager/ConfigurationFileLookup.h"

#include "Application/Core/Domain.h"
#include "Application/Core/ProcessArguments.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Logging/Logger.h"
#include "Application/Manager/LastConfigurationStore.h"

#include <algorithm>

namespace vestril::app {

namespace {

// A folder as the error names it: without trailing slashes.
std::string folderText(const std::filesystem::path& folder) {
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool existsAt(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The name "-c" (else "--config") gives, with ".plist" appended unless it ends with it.
std::optional<std::string> nameOnCommandLine(const std::vector<std::string>& arguments) {
    auto name = commandLineValue("c", false, arguments);
    if (!name) {
        name = commandLineValue("config", true, arguments);
    }
    if (name && !name->ends_with(".plist")) {
        *name += ".plist";
    }
    return name;
}

std::vector<std::filesystem::path> candidatesOf(const std::string& name,
                                                const ConfigurationFolders& folders) {
    std::vector<std::filesystem::path> candidates{folders.managedPreferences / name};
    if (folders.applicationSupport) {
        candidates.push_back(*folders.applicationSupport / std::string(Domain::appName) / name);
    }
    return candidates;
}

} // namespace

std::string configurationFileName(const std::vector<std::string>& arguments,
                                  const LastConfigurationStore& store) {
    auto name = nameOnCommandLine(arguments);
    if (std::find(arguments.begin(), arguments.end(), "--save") != arguments.end()) {
        store.write(name);
    }
    if (name) {
        return *name;
    }
    if (auto saved = store.read()) {
        return *saved;
    }
    return std::string(Domain::configurationFileName);
}

Result<std::filesystem::path, VestrilError> configurationFileURL(const std::string& name,
                                                                 const ConfigurationFolders& folders) {
    for (const auto& candidate : candidatesOf(name, folders)) {
        if (existsAt(candidate)) {
            Logger::info(LogSubject::configuration, "Found configuration file at " + candidate.string());
            return candidate;
        }
    }
    const std::string applicationFolderText =
        folders.applicationSupport ? folderText(*folders.applicationSupport / std::string(Domain::appName))
                                   : std::string("Application Support Vestril path");
    return failure(VestrilError::internalError("Unable to build the path to the configuration file " + name +
                                               " at " + folderText(folders.managedPreferences) + " or " +
                                               applicationFolderText));
}

std::optional<std::filesystem::path> configurationFileAhead(const std::vector<std::string>& arguments,
                                                            const LastConfigurationStore& store,
                                                            const ConfigurationFolders& folders) {
    auto name = nameOnCommandLine(arguments);
    if (!name) {
        name = store.read();
    }
    for (const auto& candidate :
         candidatesOf(name.value_or(std::string(Domain::configurationFileName)), folders)) {
        if (existsAt(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace vestril::app

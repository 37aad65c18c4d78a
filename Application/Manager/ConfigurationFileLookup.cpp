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

} // namespace

std::string configurationFileName(const std::vector<std::string>& arguments,
                                  const LastConfigurationStore& store) {
    auto name = commandLineValue("c", false, arguments);
    if (!name) {
        name = commandLineValue("config", true, arguments);
    }
    if (name && !name->ends_with(".plist")) {
        *name += ".plist";
    }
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
    std::vector<std::filesystem::path> candidates{folders.managedPreferences / name};
    std::string applicationFolderText = "Application Support Vestril path";
    if (folders.applicationSupport) {
        const auto applicationFolder = *folders.applicationSupport / std::string(Domain::appName);
        candidates.push_back(applicationFolder / name);
        applicationFolderText = folderText(applicationFolder);
    }
    for (const auto& candidate : candidates) {
        if (existsAt(candidate)) {
            Logger::info(LogSubject::configuration, "Found configuration file at " + candidate.string());
            return candidate;
        }
    }
    return failure(VestrilError::internalError("Unable to build the path to the configuration file " + name +
                                               " at " + folderText(folders.managedPreferences) + " or " +
                                               applicationFolderText));
}

} // namespace vestril::app

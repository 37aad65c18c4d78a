/*
 * Settles which configuration file to load in two steps: first a name, from the command line, the
 * store or a fixed default, then the first folder that holds an item of that name.
 * configurationFileName covers the first step and may update the store before it chooses, and
 * configurationFileURL covers the second. configurationFileAhead chains the same two helpers but
 * leaves the store and the log untouched.
 */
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
    // Stopping at one character keeps the root folder as "/" rather than an empty text;
    // "/Library//" becomes "/Library".
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

bool existsAt(const std::filesystem::path& path) {
    // With an error code the call does not throw, so a folder that cannot be searched counts as
    // holding nothing. Links are followed, which makes a dangling link absent too.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The name "-c" (else "--config") gives, with ".plist" appended unless it ends with it.
std::optional<std::string> nameOnCommandLine(const std::vector<std::string>& arguments) {
    auto name = commandLineValue("c", false, arguments);
    if (!name) {
        name = commandLineValue("config", true, arguments);
    }
    // The test is case-sensitive: "work" becomes "work.plist", and "work.PLIST" becomes
    // "work.PLIST.plist".
    if (name && !name->ends_with(".plist")) {
        *name += ".plist";
    }
    return name;
}

// The name given on the command line, else the saved one, else "Vestril.plist".
std::string chosenName(const std::vector<std::string>& arguments, const LastConfigurationStore& store) {
    if (auto name = nameOnCommandLine(arguments)) {
        return *name;
    }
    // configurationFileName saves names with the suffix already on, so none is added here.
    if (auto saved = store.read()) {
        return *saved;
    }
    return std::string(Domain::configurationFileName);
}

// The first of the two candidates where anything exists.
std::optional<std::filesystem::path> firstExisting(const std::string& name,
                                                   const ConfigurationFolders& folders) {
    // The managed folder comes first, so a file there hides one of the same name in Application
    // Support. A name starting with a slash replaces the folder on its left, as the path operator
    // defines.
    std::vector<std::filesystem::path> candidates{folders.managedPreferences / name};
    if (folders.applicationSupport) {
        candidates.push_back(*folders.applicationSupport / std::string(Domain::appName) / name);
    }
    const auto found = std::find_if(candidates.begin(), candidates.end(), existsAt);
    return found == candidates.end() ? std::nullopt : std::optional(*found);
}

} // namespace

std::string configurationFileName(const std::vector<std::string>& arguments,
                                  const LastConfigurationStore& store) {
    // The store is written before chosenName reads it. With "--save" but no name on the command
    // line, the store is handed an empty optional rather than being skipped.
    if (std::find(arguments.begin(), arguments.end(), "--save") != arguments.end()) {
        store.write(nameOnCommandLine(arguments));
    }
    return chosenName(arguments, store);
}

Result<std::filesystem::path, VestrilError> configurationFileURL(const std::string& name,
                                                                 const ConfigurationFolders& folders) {
    if (auto found = firstExisting(name, folders)) {
        Logger::info(LogSubject::configuration, "Found configuration file at " + found->string());
        return *found;
    }
    // Without an Application Support folder there is no second path to name, so fixed words take
    // its place in the message.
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
    return firstExisting(chosenName(arguments, store), folders);
}

} // namespace vestril::app

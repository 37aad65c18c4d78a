#include "Application/Manager/ConfigurationRetrieval.h"

#include "Application/Core/UnreadableConfigurationFile.h"
#include "Application/Logging/Log.h"
#include "Application/Logging/LogSubject.h"
#include "Application/Logging/Logger.h"
#include "Application/Manager/ConfigFilePermissions.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Platform/Files/FileOwnership.h"

#include <cstring>

namespace vestril::app {

namespace {

ConfigurationProblem unreadable(const config::ConfigurationLoadError& error, const std::string& path) {
    log().error("An error occurred while retrieving the configuration file", "[" + error.description() + "]");
    if (auto reported = unreadableConfigurationFileError(error, path)) {
        return *reported;
    }
    return error;
}

} // namespace

CheckedConfiguration retrieveCheckedConfiguration(const std::filesystem::path& file,
                                                  const platform::AccountDatabase& accounts) {
    const std::string path = file.string();
    auto opened = platform::openWithoutFollowingLinks(file);
    const auto ownership =
        opened ? platform::ownershipOf(opened->descriptor()) : platform::ownershipOfItem(file);
    if (auto allowed =
            hasConfigFileCorrectPermissions(path, configFileAttributes(ownership, accounts), accounts);
        !allowed) {
        return failure(ConfigurationProblem(std::move(allowed.error())));
    }

    log().debug("Retrieving configuration file content...");
    if (!opened) {
        return failure(unreadable(config::ConfigurationLoadError(config::ConfigurationLoadError::Unreadable{
                                      path, std::strerror(opened.error())}),
                                  path));
    }
    auto bytes = config::readConfigurationBytes(opened->descriptor(), path);
    if (!bytes) {
        return failure(unreadable(bytes.error(), path));
    }
    Logger::info(LogSubject::configuration, "Successfully retrieved configuration file content");

    log().debug("Decoding configuration file...");
    auto decoded = config::loadConfigurationFromBytes(*bytes);
    if (!decoded) {
        return failure(ConfigurationProblem(std::move(decoded.error())));
    }
    return std::move(*decoded);
}

} // namespace vestril::app

#pragma once

#include "Application/Core/AppDelegateService.h"
#include "Configuration/Keys/Plugin.h"

#include <filesystem>
#include <optional>

namespace vestril::config {
struct Configuration;
} // namespace vestril::config

namespace vestril::app {

class ContentManager;
class CurrentConfiguration;

// At will-finish-launching: publishes VESTRIL_DIRECTORY and gives the inputs their starting
// values, so conditions and texts that use them have a value before the user touches an input:
// every list without a validation its first item, every checkbox "false".
class DomainPlaceholdersAppDelegateService : public AppDelegateService {
public:
    struct Environment {
        ContentManager& contentVariables;
        CurrentConfiguration& configuration;
        // The machine-wide Application Support folder; none: VESTRIL_DIRECTORY is not published.
        std::optional<std::filesystem::path> applicationSupportDirectory;
    };

    explicit DomainPlaceholdersAppDelegateService(Environment environment);

    void applicationWillFinishLaunching(const AppNotification&) override;

    // The starting values of the configuration's inputs, written to the store with their values
    // logged.
    static void writeInputStartingValues(const config::Configuration& configuration,
                                         const config::PluginList& fillers, ContentManager& contentVariables);

private:
    Environment m_environment;
};

} // namespace vestril::app

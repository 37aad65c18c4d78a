#pragma once

#include "Configuration/Keys/Plugin.h"

#include <memory>
#include <mutex>

namespace vestril::config {
class LoadedConfiguration;
}

namespace vestril::app {

// The loaded configuration the application runs on, replaced as a whole on reload, and the
// fillers its values are read through. A reader keeps the snapshot it took for as long as it
// needs it, whatever replaces it meanwhile.
class CurrentConfiguration {
public:
    CurrentConfiguration() = default;
    CurrentConfiguration(const CurrentConfiguration&) = delete;
    CurrentConfiguration& operator=(const CurrentConfiguration&) = delete;

    // Empty until a configuration was loaded.
    std::shared_ptr<const config::LoadedConfiguration> snapshot() const;
    void replace(std::shared_ptr<const config::LoadedConfiguration> configuration);

    config::PluginList fillers() const;
    void setFillers(config::PluginList fillers);

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const config::LoadedConfiguration> m_configuration;
    config::PluginList m_fillers;
};

} // namespace vestril::app

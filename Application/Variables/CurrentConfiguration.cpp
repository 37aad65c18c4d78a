#include "Application/Variables/CurrentConfiguration.h"

#include "Configuration/Loading/LoadedConfiguration.h"

namespace vestril::app {

std::shared_ptr<const config::LoadedConfiguration> CurrentConfiguration::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_configuration;
}

void CurrentConfiguration::replace(std::shared_ptr<const config::LoadedConfiguration> configuration) {
    std::lock_guard lock(m_mutex);
    // The old value is released here only when no reader holds it any more.
    m_configuration.swap(configuration);
}

config::PluginList CurrentConfiguration::fillers() const {
    std::lock_guard lock(m_mutex);
    return m_fillers;
}

void CurrentConfiguration::setFillers(config::PluginList fillers) {
    std::lock_guard lock(m_mutex);
    m_fillers = std::move(fillers);
}

} // namespace vestril::app

/*
 * Answers questions about one configured application from its stored item and publishes its
 * installation state as a variable when the item asks for that. The name is worked out anew at
 * each call, and the variable's name is derived from it, so both follow the current placeholder
 * values. Only the icon changes after construction, and it has its own mutex.
 */
#include "Application/Monitoring/ApplicationMonitor.h"

#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

namespace vestril::app::Monitors {

Application::Application(config::MonitorAppItem item, ContentManager& store,
                         const CurrentConfiguration* configuration)
    : Monitor(store), m_item(std::move(item)), m_configuration(configuration),
      m_condition(m_item.condition->rawValue()) {}

bool Application::isMandatory() const {
    return m_item.isMandatory->rawValue();
}

config::MonitorAppItem::Installer Application::installer() const {
    return m_item.installer->rawValue();
}

std::string Application::name() const {
    // The configuration is a plain pointer that is not owned, so it must outlive the monitor; when
    // it is null, an empty list of fillers is used.
    return m_item.name->wrappedValue(m_configuration ? m_configuration->fillers() : config::PluginList());
}

std::string Application::publishedVariableName() const {
    return config::installationStateVariableName(name()).front();
}

std::optional<QImage> Application::icon() const {
    std::lock_guard lock(m_iconMutex);
    // Returns a copy made under the lock, so the caller can use it while another thread sets a new
    // icon.
    return m_icon;
}

void Application::setIcon(std::optional<QImage> icon) {
    std::lock_guard lock(m_iconMutex);
    m_icon = std::move(icon);
}

void Application::publish(InstallationState state) {
    if (!m_item.generateVariable->rawValue())
        return;
    store().setVariable(publishedVariableName(), std::string(displayText(state)), VariableLogging::value);
}

} // namespace vestril::app::Monitors

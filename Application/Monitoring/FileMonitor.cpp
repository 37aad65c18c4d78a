/*
 * Turns a configured file into a monitor and its installation state into a variable. A path from
 * the item goes through path(), which fills its placeholders, and fileAddressPath(), which drops
 * trailing slashes. publishedVariableName() builds the name from the result, and publish() writes
 * "true" or "false" under it.
 */
#include "Application/Monitoring/FileMonitor.h"

#include "Application/Monitoring/TextCase.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <algorithm>
#include <filesystem>

namespace vestril::app::Monitors {

namespace {
config::MonitorFileItem itemWithPath(const std::string& path) {
    config::MonitorFileItem item;
    item.path->setValue(path);
    return item;
}
} // namespace

File::File(config::MonitorFileItem item, ContentManager& store, const CurrentConfiguration* configuration)
    : Monitor(store), m_item(std::move(item)), m_configuration(configuration) {}

File::File(const std::string& path, std::optional<std::string> variable, ContentManager& store)
    : Monitor(store), m_item(itemWithPath(path)), m_variable(std::move(variable)) {}

std::optional<config::ConditionExpression> File::condition() const {
    return m_item.condition->rawValue();
}

bool File::isMandatory() const {
    return m_item.isMandatory->rawValue();
}

std::string fileAddressPath(std::string path) {
    // Stopping at one character keeps "/" whole, while "/a/b//" becomes "/a/b". An empty path
    // passes through unchanged.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string File::path() const {
    // The configuration is held by plain pointer and read on each call, so it has to outlive every
    // use of the path or the variable name.
    return m_item.path->wrappedValue(m_configuration ? m_configuration->fillers() : config::PluginList());
}

std::string File::publishedVariableName() const {
    std::string name = "IS_";
    if (m_variable)
        name += upperCased(*m_variable + "_");
    // The slashes go first because filename() of "/a/my.app/" is empty. With the variable "x" that
    // path gives "IS_X_MY_APP_FILE_PRESENT". Only dots are replaced, so spaces and hyphens stay.
    auto fileName = upperCased(std::filesystem::path(fileAddressPath(path())).filename().string());
    std::ranges::replace(fileName, '.', '_');
    return name + fileName + "_FILE_PRESENT";
}

void File::publish(InstallationState state) {
    // Every state other than installed is written as "false".
    store().setVariable(publishedVariableName(), state == InstallationState::installed ? "true" : "false",
                        VariableLogging::value);
}

} // namespace vestril::app::Monitors

#pragma once

#include "Application/Monitoring/Monitor.h"
#include "Configuration/Items/MonitorFileItem.h"

#include <string>

namespace vestril::app {

class ContentManager;
class CurrentConfiguration;

namespace Monitors {

// A configured path as a file address reads it: a trailing slash names no other file, so "/a/b/" is
// "/a/b" ("/" stays).
std::string fileAddressPath(std::string path);

// A file whose presence is watched: installed when present, notInstalled when absent. Its
// variable "IS_<FILE_NAME>_FILE_PRESENT" is written on every change.
class File final : public Monitor {
public:
    // Without a configuration the path is read as written.
    File(config::MonitorFileItem item, ContentManager& store,
         const CurrentConfiguration* configuration = nullptr);
    // A file of the default item with only its path set: the agents' logs.
    File(const std::string& path, std::optional<std::string> variable, ContentManager& store);

    MonitorType type() const override { return MonitorType::file; }
    const config::MonitorFileItem& item() const { return m_item; }
    std::optional<config::ConditionExpression> condition() const override;
    bool isMandatory() const override;
    const std::optional<std::string>& variable() const { return m_variable; }
    // "Path" with its placeholders filled.
    std::string path() const;
    std::string logName() const override { return publishedVariableName(); }
    // "IS_", the variable and "_" when set, the file name with dots as "_", "_FILE_PRESENT", all
    // upper-cased.
    std::string publishedVariableName() const override;

protected:
    void publish(InstallationState state) override;

private:
    config::MonitorFileItem m_item;
    std::optional<std::string> m_variable;
    const CurrentConfiguration* m_configuration = nullptr;
};

} // namespace Monitors
} // namespace vestril::app

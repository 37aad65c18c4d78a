#pragma once

#include "Application/Monitoring/Monitor.h"
#include "Configuration/Items/MonitorAppItem.h"

#include <QImage>

namespace vestril::app {

class ContentManager;
class CurrentConfiguration;

namespace Monitors {

// A configured application. Its variable, "<NAME>_INSTALLATION_STATE", is written only when the
// item asks for it ("GenerateVariable").
class Application final : public Monitor {
public:
    // Without a configuration the name is read as written.
    Application(config::MonitorAppItem item, ContentManager& store,
                const CurrentConfiguration* configuration = nullptr);

    MonitorType type() const override { return MonitorType::application; }
    const config::MonitorAppItem& item() const { return m_item; }
    // Taken once, at creation.
    std::optional<config::ConditionExpression> condition() const override { return m_condition; }
    bool isMandatory() const override;
    config::MonitorAppItem::Installer installer() const;
    // "Name" with its placeholders filled.
    std::string name() const;
    std::string logName() const override { return name(); }
    // The name upper-cased, blanks as "_", then "_INSTALLATION_STATE".
    std::string publishedVariableName() const override;

    // Set by the monitoring table once it has loaded the item's icon.
    std::optional<QImage> icon() const;
    void setIcon(std::optional<QImage> icon);

protected:
    void publish(InstallationState state) override;

private:
    config::MonitorAppItem m_item;
    const CurrentConfiguration* m_configuration;
    std::optional<config::ConditionExpression> m_condition;
    mutable std::mutex m_iconMutex;
    std::optional<QImage> m_icon;
};

} // namespace Monitors
} // namespace vestril::app

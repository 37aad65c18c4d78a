/*
 * Builds a small property list around the given component XML, loads it with the real loader and
 * makes it the current configuration. Tests then take decoded components and the configuration for
 * their views from the same object, which must outlive those views' use of it.
 */
#include "Application/tests/ComponentTestSupport.h"

#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Application/Variables/PlaceholderPlugin.h"
#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

#include <gtest/gtest.h>

namespace vestril::app::test {

ScopedComponents::ScopedComponents(const std::string& componentsXml, const std::string& extraEntries)
    : m_current(std::make_unique<CurrentConfiguration>()) {
    const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                             "<key>Window</key><dict><key>OnScreen</key><string>MenuBar</string></dict>"
                             "<key>MenuBarSlide</key><dict><key>Containers</key><array><dict>"
                             "<key>Components</key><array>" +
                             componentsXml + "</array></dict></array></dict>" + extraEntries +
                             "</dict></plist>";
    auto loaded = config::loadConfigurationFromBytes(file);
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().description());
    if (!loaded) {
        // Leaves m_configuration null, which loaded() reports. Tests assert loaded() first,
        // because components() dereferences that pointer.
        return;
    }
    m_configuration = *loaded;
    m_current->replace(m_configuration);
    m_current->setFillers({std::make_shared<PlaceholderPlugin>(ContentManager::shared())});
}

// Defined here because the unique_ptr's deleter needs the complete CurrentConfiguration, which the
// header only declares.
ScopedComponents::~ScopedComponents() = default;

// The names go into the XML unescaped, so they must not contain characters such as < or &.
std::string declaredVariables(const std::vector<std::string>& names) {
    std::string entries;
    for (const auto& name : names) {
        entries += "<key>" + name + "</key><string></string>";
    }
    return "<key>General</key><dict><key>Variables</key><dict>" + entries + "</dict></dict>";
}

const std::vector<config::ComponentItem>& ScopedComponents::components() const {
    return m_configuration->configuration()
        .menuBarSlideSection.containers->rawValue()
        .at(0)
        .components->rawValue();
}

} // namespace vestril::app::test

#pragma once

#include "Configuration/Components/ComponentItem.h"

#include <memory>
#include <string>
#include <vector>

namespace vestril::config {
class LoadedConfiguration;
}

namespace vestril::app {
class CurrentConfiguration;
}

namespace vestril::app::test {

// A configuration whose menu-bar slide holds one container with the components given as the XML
// of their dictionaries (and the extra root entries), read through the placeholder filler of the
// shared store. Its components are decoded as the application decodes them; the views made from
// them are given `configuration()`.
class ScopedComponents {
public:
    explicit ScopedComponents(const std::string& componentsXml, const std::string& extraEntries = {});
    ~ScopedComponents();
    ScopedComponents(const ScopedComponents&) = delete;
    ScopedComponents& operator=(const ScopedComponents&) = delete;

    bool loaded() const { return m_configuration != nullptr; }
    const std::vector<config::ComponentItem>& components() const;
    const config::ComponentItem& at(std::size_t index) const { return components().at(index); }
    const CurrentConfiguration& configuration() const { return *m_current; }

private:
    std::shared_ptr<const config::LoadedConfiguration> m_configuration;
    std::unique_ptr<CurrentConfiguration> m_current;
};

// The root entry declaring the variables the components use (as named variables, empty).
std::string declaredVariables(const std::vector<std::string>& names);

} // namespace vestril::app::test

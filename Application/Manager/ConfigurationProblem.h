#pragma once

#include "Application/Core/VestrilError.h"
#include "Configuration/Loading/ConfigurationLoadError.h"

#include <string>
#include <variant>

namespace vestril::app {

// Why the application has no configuration: one of its own errors (no file, refused permissions,
// an unreadable file) or the configuration model's (no property list, an invalid configuration).
class ConfigurationProblem {
public:
    using Case = std::variant<VestrilError, config::ConfigurationLoadError>;

    ConfigurationProblem(VestrilError error) : m_case(std::move(error)) {}
    ConfigurationProblem(config::ConfigurationLoadError error) : m_case(std::move(error)) {}

    const Case& errorCase() const { return m_case; }
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }

    // The error's own text.
    std::string description() const;

private:
    Case m_case;
};

} // namespace vestril::app

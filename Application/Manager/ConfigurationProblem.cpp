/*
 * Turns whichever error the variant holds into text.
 */
#include "Application/Manager/ConfigurationProblem.h"

namespace vestril::app {

std::string ConfigurationProblem::description() const {
    // std::visit needs one return type for both alternatives, hence the explicit std::string.
    return std::visit([](const auto& error) { return std::string(error.description()); }, m_case);
}

} // namespace vestril::app

/*
 * Turns the case held by a load error into its message: file cases are worded here around the
 * path, while the others carry a text made elsewhere.
 */
#include "Configuration/Loading/ConfigurationLoadError.h"

namespace vestril::config {

namespace {

// Joins the lambdas into one visitor with an overload for each case; a case added to the variant
// without its lambda does not compile.
template <class... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };
template <class... Visitors> Overloaded(Visitors...) -> Overloaded<Visitors...>;

} // namespace

std::string ConfigurationLoadError::description() const {
    using E = ConfigurationLoadError;
    return std::visit(
        Overloaded{
            [](const E::Unreadable& c) {
                return "Unable to read the configuration file at '" + c.path + "': " + c.reason + ".";
            },
            [](const E::NotRegularFile& c) {
                return "The configuration file at '" + c.path + "' is not a regular file.";
            },
            [](const E::TooLarge& c) {
                // The size is spelled out here and has to follow maximumConfigurationFileSize.
                return "The configuration file at '" + c.path + "' is larger than 64 MiB.";
            },
            [](const E::NotPropertyList& c) { return c.message; },
            [](const E::Invalid& c) { return c.message; },
            [](const E::InternalFault& c) {
                return "An internal error stopped the loading of the configuration: " + c.detail;
            },
        },
        m_case);
}

} // namespace vestril::config

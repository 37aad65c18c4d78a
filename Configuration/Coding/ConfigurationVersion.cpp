/*
 * Keeps the format's name in one static string, built on first use.
 */
#include "Configuration/Coding/ConfigurationVersion.h"

namespace vestril::config {

const std::string& ConfigurationVersion::current() {
    static const std::string version = "Vestril-2.1.0";
    return version;
}

} // namespace vestril::config

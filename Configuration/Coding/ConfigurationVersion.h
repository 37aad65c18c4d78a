#pragma once

#include <string>

namespace vestril::config {

// The version of the configuration format. Nothing reads a version from the file or compares one
// with it; it names the format this build writes and understands.
struct ConfigurationVersion {
    ConfigurationVersion() = delete;

    // "Vestril-2.1.0".
    static const std::string& current();
};

} // namespace vestril::config

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vestril::app {

// The application's fixed names.
struct Domain {
    Domain() = delete;

    static constexpr std::string_view appName = "Vestril";

    // Prefixes the labels of the application's queues. There is no application bundle to take an
    // identifier from here, so it is always the fixed one.
    static const std::string& bundleIdentifier();

    // The machine-wide folder the application's own folder lives in. Code that looks inside it takes
    // its base folder as a parameter defaulting to this, so tests can use temporary folders.
    static std::filesystem::path applicationSupportDirectory();

    static constexpr std::string_view configurationFileName = "Vestril.plist";
};

} // namespace vestril::app

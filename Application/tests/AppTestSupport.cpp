/*
 * Builds a minimal configuration as property list text and decodes it with the real loader, so
 * tests work on configurations made the usual way.
 */
#include "Application/tests/AppTestSupport.h"

#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"

#include <gtest/gtest.h>

namespace vestril::app::test {

std::string configurationFile(const std::string& onScreen, const std::string& extraKeys) {
    // Only "MenuBar" gets the single slide dictionary; any other kind gets the Slides array. Both
    // onScreen and extraKeys go in unescaped.
    const std::string slides =
        onScreen == "MenuBar" ? "<key>MenuBarSlide</key><dict><key>Containers</key><array/></dict>"
                              : "<key>Slides</key><array><dict><key>Containers</key><array/></dict></array>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>Window</key><dict><key>OnScreen</key><string>" +
           onScreen + "</string></dict>" + slides + extraKeys + "</dict></plist>";
}

std::shared_ptr<const config::LoadedConfiguration> loadedConfiguration(const std::string& file) {
    auto loaded = config::loadConfigurationFromBytes(file);
    if (!loaded) {
        // Marks the test as failed without stopping it, so callers still receive the null.
        ADD_FAILURE() << loaded.error().description();
        return nullptr;
    }
    return *loaded;
}

FileConfiguration::FileConfiguration(const std::string& file) {
    replace(loadedConfiguration(file));
}

// One instance for the whole process, built on first use, so references to it stay valid.
const CurrentConfiguration& unloadedConfiguration() {
    static const CurrentConfiguration configuration;
    return configuration;
}

} // namespace vestril::app::test

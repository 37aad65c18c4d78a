#pragma once

#include "Application/Variables/CurrentConfiguration.h"

#include <memory>
#include <string>
#include <vector>

namespace vestril::config {
class LoadedConfiguration;
}

namespace vestril::app::test {

// A configuration never loaded, without fillers: what a view given it reads is read as written.
const CurrentConfiguration& unloadedConfiguration();

// A configuration file of the window kind ("Simple", "MenuBar", ...) with one empty slide (or the
// menu-bar slide) and the extra top-level keys, as XML.
std::string configurationFile(const std::string& onScreen, const std::string& extraKeys = {});

// Decodes it; a failure fails the test and gives null.
std::shared_ptr<const config::LoadedConfiguration> loadedConfiguration(const std::string& file);

// A configuration of the test's own, that file's, without fillers.
class FileConfiguration : public CurrentConfiguration {
public:
    explicit FileConfiguration(const std::string& file);
};

// The messages the log recorder kept, in order.
template <class Recorder> std::vector<std::string> messagesOf(const Recorder& recorder) {
    std::vector<std::string> messages;
    for (const auto& entry : recorder.entries()) {
        messages.push_back(entry.second);
    }
    return messages;
}

} // namespace vestril::app::test

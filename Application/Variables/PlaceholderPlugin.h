#pragma once

#include "Configuration/Keys/Plugin.h"

namespace vestril::app {

class ContentManager;

// Fills the placeholders of texts and addresses read from the configuration with the current
// variables. Never throws: a value that cannot be filled comes back as written, with a warning.
class PlaceholderPlugin : public config::Plugin {
public:
    explicit PlaceholderPlugin(const ContentManager& store);

    std::string processText(std::string text) const override;
    Url processAddress(Url address) const override;

private:
    const ContentManager& m_store;
};

} // namespace vestril::app

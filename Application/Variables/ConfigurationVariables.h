#pragma once

#include <set>
#include <string>

namespace vestril::config {
class LoadedConfiguration;
}

namespace vestril::app {

class ContentManager;

// At start: every named variable of "General" with its text as written (logged as added), and
// every declared variable that is a built-in placeholder as "" (silently).
void registerConfigurationVariables(const config::LoadedConfiguration& configuration, ContentManager& store);

// On a reload that resets: every name that is no built-in placeholder becomes "" (silently).
void resetConfigurationVariables(const std::set<std::string>& names, ContentManager& store);

} // namespace vestril::app

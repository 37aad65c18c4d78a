#pragma once

#include "Foundation/Result.h"

#include <memory>
#include <set>
#include <string>

namespace vestril::config {
class LoadedConfiguration;
}

namespace vestril::app {

class ContentManager;
class CurrentConfiguration;

// At start: every named variable of "General" with its text as written (logged as added), and
// every declared variable that is a built-in placeholder as "" (silently).
void registerConfigurationVariables(const config::LoadedConfiguration& configuration, ContentManager& store);

// On a reload that resets: every name that is no built-in placeholder becomes "" (silently).
void resetConfigurationVariables(const std::set<std::string>& names, ContentManager& store);

// A configuration read again, or the description of why it could not be.
using ReloadedConfiguration = Result<std::shared_ptr<const config::LoadedConfiguration>, std::string>;

// Replaces the current configuration only when the file was read again; a failure is logged (its
// description alone) and the configuration kept. When resetting, the declared variables of the
// configuration now current are reset. Gives whether the file was taken.
bool reloadConfiguration(ReloadedConfiguration reloaded, bool resettingVariables,
                         CurrentConfiguration& current, ContentManager& store);

} // namespace vestril::app

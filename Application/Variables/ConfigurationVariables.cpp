/*
 * Fills the variable store from a configuration at start and, on a reload, swaps the configuration
 * and optionally empties its declared variables. Names that match a built-in placeholder are set
 * apart: start empties them, a reset leaves them alone.
 */
#include "Application/Variables/ConfigurationVariables.h"

#include "Application/Logging/Log.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Variables/ExpressionsBook.h"

namespace vestril::app {

namespace {

bool isBuiltInPlaceholder(const std::string& name) {
    return config::enumFromRawText<config::GeneralSectionPlaceholders>(name).has_value();
}

} // namespace

void registerConfigurationVariables(const config::LoadedConfiguration& configuration, ContentManager& store) {
    const auto& book = configuration.variables();
    for (const auto& [name, text] : book.models())
        store.setVariable(name, text, VariableLogging::value);
    // Runs after the models, so a declared placeholder ends as "" even if the book gave it a text.
    for (const auto& name : configuration.declaredVariableNames())
        if (isBuiltInPlaceholder(name))
            store.setVariable(name, "", VariableLogging::silent);
}

void resetConfigurationVariables(const std::set<std::string>& names, ContentManager& store) {
    for (const auto& name : names)
        if (!isBuiltInPlaceholder(name))
            store.setVariable(name, "", VariableLogging::silent);
}

bool reloadConfiguration(ReloadedConfiguration reloaded, bool resettingVariables,
                         CurrentConfiguration& current, ContentManager& store) {
    const bool taken = reloaded.has_value();
    if (taken)
        current.replace(std::move(*reloaded));
    else
        log().error(reloaded.error());
    // Comes after the replacement, so the new configuration's names are reset. After a failed read
    // the names of the kept configuration are reset all the same.
    if (resettingVariables)
        if (const auto snapshot = current.snapshot())
            resetConfigurationVariables(snapshot->declaredVariableNames(), store);
    return taken;
}

} // namespace vestril::app

#include "Application/Variables/ConfigurationVariables.h"

#include "Application/Logging/Log.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadConfiguration.h"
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
    for (const auto& name : configuration.declaredVariableNames())
        if (isBuiltInPlaceholder(name))
            store.setVariable(name, "", VariableLogging::silent);
}

void resetConfigurationVariables(const std::set<std::string>& names, ContentManager& store) {
    for (const auto& name : names)
        if (!isBuiltInPlaceholder(name))
            store.setVariable(name, "", VariableLogging::silent);
}

bool reloadConfiguration(const std::filesystem::path& file, bool resettingVariables,
                         CurrentConfiguration& current, ContentManager& store) {
    auto loaded = config::loadConfiguration(file);
    if (loaded)
        current.replace(std::move(*loaded));
    else
        log().error(loaded.error().description());
    if (resettingVariables)
        if (const auto snapshot = current.snapshot())
            resetConfigurationVariables(snapshot->declaredVariableNames(), store);
    return loaded.has_value();
}

} // namespace vestril::app

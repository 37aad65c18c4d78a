#include "Application/Variables/ConfigurationVariables.h"

#include "Application/Variables/ContentManager.h"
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

} // namespace vestril::app

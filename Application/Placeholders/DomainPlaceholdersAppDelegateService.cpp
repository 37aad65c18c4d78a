/*
 * Seeds the variable store at launch, first with the inputs' starting values, then with the
 * application's support folder. The two steps are independent: without a loaded configuration the
 * folder is still published, and without a folder the inputs are still seeded.
 */
#include "Application/Placeholders/DomainPlaceholdersAppDelegateService.h"

#include "Application/Core/Domain.h"
#include "Application/Placeholders/ComponentWalker.h"
#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"
#include "Configuration/Sections/Configuration.h"

namespace vestril::app {

DomainPlaceholdersAppDelegateService::DomainPlaceholdersAppDelegateService(Environment environment)
    : m_environment(std::move(environment)) {}

void DomainPlaceholdersAppDelegateService::applicationWillFinishLaunching(const AppNotification&) {
    if (const auto loaded = m_environment.configuration.snapshot()) {
        writeInputStartingValues(loaded->configuration(), m_environment.configuration.fillers(),
                                 m_environment.contentVariables);
    }
    if (m_environment.applicationSupportDirectory) {
        const std::filesystem::path folder =
            *m_environment.applicationSupportDirectory / std::string(Domain::appName);
        m_environment.contentVariables.update(config::GeneralSectionPlaceholders::VESTRIL_DIRECTORY,
                                              folder.string());
    }
}

// Goes through the inputs in forEachComponent's order, so when two of them share a variable the
// later one is written last. Inputs inside a carousel get no value here, as the walker skips them.
void DomainPlaceholdersAppDelegateService::writeInputStartingValues(
    const config::Configuration& configuration, const config::PluginList& fillers,
    ContentManager& contentVariables) {
    forEachComponent(configuration, [&](const config::ComponentItem& component) {
        const auto* input = component.as<config::InputComponent>();
        if (input == nullptr) {
            return;
        }
        if (const auto* list = input->as<config::ListInput>()) {
            // The items are resolved with the fillers first, so the starting value is the resolved
            // text.
            const std::vector<std::string> items = list->items->wrappedValue(fillers);
            // A list with a validation is left unset. The emptiness test also guards front(),
            // which is undefined on an empty vector.
            if (!list->validation->rawValue() && !items.empty()) {
                contentVariables.setVariable(list->variable->rawValue(), items.front(),
                                             VariableLogging::value);
            }
        } else if (const auto* checkboxes = input->as<config::CheckboxesInput>()) {
            // Each box has its own variable, named from the shared name and a zero-based index:
            // three items write indexes 0, 1 and 2.
            const std::size_t count = checkboxes->items->rawValue().size();
            for (std::size_t index = 0; index < count; ++index) {
                contentVariables.setVariable(
                    config::CheckboxesInput::checkboxVariableName(checkboxes->variable->rawValue(), index),
                    "false", VariableLogging::value);
            }
        }
    });
}

} // namespace vestril::app

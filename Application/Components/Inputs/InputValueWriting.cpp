/*
 * Checks a text against an optional expression and stores an input's value. Neither function calls
 * the other, so the caller checks before it writes.
 */
#include "Application/Components/Inputs/InputValueWriting.h"

#include "Application/Extensions/RegexMatching.h"
#include "Application/Inputs/InputVariableManager.h"
#include "Application/Variables/ContentManager.h"
#include "Configuration/Coding/RegularExpression.h"

namespace vestril::app::ComponentViews::Input {

bool passes(const config::RegularExpression* expression, const std::string& text) {
    return expression == nullptr || matchesEntirely(expression->regex(), text);
}

void writeInputValue(InputVariableManager& inputs, ContentManager& store, const std::string& variable,
                     const std::string& value, VariableLogging logging) {
    // A masked value never enters the manager; it goes to the store alone, together with its
    // logging mode.
    if (logging != VariableLogging::masked) {
        inputs.setValue(variable, value);
    }
    store.setVariable(variable, value, logging);
}

} // namespace vestril::app::ComponentViews::Input

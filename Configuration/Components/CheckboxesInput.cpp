/*
 * Derives one variable name per checkbox from the input's variable text and the item's index, and
 * registers each through the variable key.
 */
#include "Configuration/Components/CheckboxesInput.h"

namespace vestril::config {

CheckboxesInput::CheckboxesInput() : ChoiceInput(VariableWrapper::noNameTransform) {}

VESTRIL_KIND_COPIES_HERE(CheckboxesInput);

std::string CheckboxesInput::checkboxVariableName(std::string_view variable, std::size_t index) {
    std::string name;
    const std::string number = std::to_string(index);
    // Base, dash and digits: "TERMS" and 12 need 5 + 1 + 2 = 8 characters.
    name.reserve(variable.size() + 1 + number.size());
    name.append(variable).append(1, '-').append(number);
    return name;
}

void CheckboxesInput::registerDeclaredVariables() const {
    const std::string& name = variable->rawValue();
    const std::size_t count = items->rawValue().size();
    // An empty item list registers nothing.
    for (std::size_t index = 0; index < count; ++index) {
        variable->registerVariable(checkboxVariableName(name, index));
    }
}

} // namespace vestril::config

#pragma once

#include "Configuration/Components/CheckboxesInputValidation.h"
#include "Configuration/Components/ChoiceInput.h"

#include <string>

namespace vestril::config {

// One checkbox per item ("InputType" "Checkboxes"), each with a variable of its own holding
// "true" or "false": the "Variable" text, "-" and the item's index from 0. The name itself is
// never declared.
struct CheckboxesInput : ChoiceInput<CheckboxesInput, CheckboxesInputValidation> {
    using ValidationItem = CheckboxesInputValidation;

    static std::string simpleTypeName() { return "Checkboxes"; }

    CheckboxesInput() : ChoiceInput(VariableWrapper::noNameTransform) {}

    // One name per item, registered with the path of the input once every key passed its checks,
    // so an input the file gets wrong declares nothing.
    void registerDeclaredVariables() const override;
};

} // namespace vestril::config

#pragma once

#include "Configuration/Components/CheckboxesInputValidation.h"
#include "Configuration/Components/ChoiceInput.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vestril::config {

// One checkbox per item ("InputType" "Checkboxes"), each with a variable of its own holding
// "true" or "false": the "Variable" text, "-" and the item's index from 0. The name itself is
// never declared.
struct CheckboxesInput : ChoiceInput<CheckboxesInput, CheckboxesInputValidation> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(CheckboxesInput);

    using ValidationItem = CheckboxesInputValidation;

    static std::string simpleTypeName() { return "Checkboxes"; }

    // The variable of the checkbox at the index: the base name, "-" and the index in decimal
    // ("TERMS-0"). The declared names, the starting values and the views all use it.
    static std::string checkboxVariableName(std::string_view variable, std::size_t index);

    // One name per item, registered with the path of the input once every key passed its checks,
    // so an input the file gets wrong declares nothing.
    void registerDeclaredVariables() const override;
};

} // namespace vestril::config

#pragma once

#include "Configuration/Components/TextEntryInput.h"
#include "Configuration/Components/TextInputValidation.h"

#include <string>

namespace vestril::config {

// A one-line text field ("InputType" "Text"); a valid text is published in clear under "Variable".
struct TextInput : TextEntryInput<TextInput, TextInputValidation> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(TextInput);

    using ValidationItem = TextInputValidation;

    static std::string simpleTypeName() { return "Text"; }
};

} // namespace vestril::config

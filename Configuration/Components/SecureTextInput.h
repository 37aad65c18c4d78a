#pragma once

#include "Configuration/Components/SecureTextInputValidation.h"
#include "Configuration/Components/TextEntryInput.h"

#include <string>

namespace vestril::config {

// A field that hides what is typed, optionally asked twice ("InputType" "SecureText"); a valid
// text is published under "Variable" and logged masked.
struct SecureTextInput : TextEntryInput<SecureTextInput, SecureTextInputValidation> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(SecureTextInput);

    using ValidationItem = SecureTextInputValidation;

    static std::string simpleTypeName() { return "SecureText"; }
};

} // namespace vestril::config

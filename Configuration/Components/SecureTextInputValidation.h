#pragma once

#include "Configuration/Components/TextEntryInput.h"

#include <optional>
#include <string>

namespace vestril::config {

// The validation of a secure field: the text field's keys, and a confirmation field.
struct SecureTextInputValidation : RegexValidationItem<SecureTextInputValidation> {
    // clang-format off
    //  field                                  key                   default       requirement
    // Hint of the confirmation field, used only while confirmation is enabled.
    Key<std::optional<std::string>> confirmPlaceholder{this, "ConfirmPlaceholder", std::nullopt, optional};
    // True: the text is typed a second time and both must be equal; false and none: no second field.
    Key<std::optional<bool>> isConfirmEnabled{this, "IsConfirmEnabled",   std::nullopt, optional};
    // clang-format on
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<SecureTextInputValidation>>;

} // namespace vestril::config

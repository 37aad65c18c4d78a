#pragma once

#include "Configuration/Components/TextEntryInput.h"

namespace vestril::config {

// The validation of a text field: "WarningText", "FontConfiguration" and "Regex". The secure
// field's confirmation keys are not read here.
struct TextInputValidation : RegexValidationItem<TextInputValidation> {};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<TextInputValidation>>;

} // namespace vestril::config

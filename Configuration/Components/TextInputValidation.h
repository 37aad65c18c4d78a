#pragma once

#include "Configuration/Components/TextEntryInput.h"

namespace vestril::config {

// The validation of a text field: "WarningText", "FontConfiguration" and "Regex". The secure
// field's confirmation keys are not read here.
struct TextInputValidation : RegexValidationItem<TextInputValidation> {};

} // namespace vestril::config

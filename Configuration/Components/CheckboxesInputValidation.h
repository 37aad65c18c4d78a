#pragma once

#include "Configuration/Components/InputComponentItemProtocol.h"

namespace vestril::config {

// With it, checkboxes are valid only while every box is ticked; an empty dictionary is enough.
struct CheckboxesInputValidation : ValidationItemProtocol, ItemKeysCoding<CheckboxesInputValidation> {};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<CheckboxesInputValidation>>;

} // namespace vestril::config

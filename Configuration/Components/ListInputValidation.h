#pragma once

#include "Configuration/Components/InputComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// With it, a list is invalid until the user picks one of its items; it gets no first value.
struct ListInputValidation : ValidationItemProtocol, ItemKeysCoding<ListInputValidation> {
    // clang-format off
    //  field                  key                default  requirement
    // The pop-up's first, disabled entry, shown until an item is picked.
    Key<std::string> instruction{this, "Instruction", "",      required};
    // clang-format on
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<ListInputValidation>>;

} // namespace vestril::config

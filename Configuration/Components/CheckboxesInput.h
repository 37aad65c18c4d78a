#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A group of checkboxes ("InputType" "Checkboxes").
struct CheckboxesInput : ComponentKind<CheckboxesInput> {
    static std::string simpleTypeName() { return "Checkboxes"; }
};

} // namespace vestril::config

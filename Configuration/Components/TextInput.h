#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A text field ("InputType" "Text").
struct TextInput : ComponentKind<TextInput> {
    static std::string simpleTypeName() { return "Text"; }
};

} // namespace vestril::config

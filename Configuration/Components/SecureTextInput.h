#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A secure text field ("InputType" "SecureText").
struct SecureTextInput : ComponentKind<SecureTextInput> {
    static std::string simpleTypeName() { return "SecureText"; }
};

} // namespace vestril::config

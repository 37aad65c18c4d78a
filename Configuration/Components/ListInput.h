#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A pop-up list ("InputType" "List").
struct ListInput : ComponentKind<ListInput> {
    static std::string simpleTypeName() { return "List"; }
};

} // namespace vestril::config

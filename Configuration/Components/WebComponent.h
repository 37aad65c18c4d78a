#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A web page ("Type" "Web").
struct WebComponent : ComponentKind<WebComponent> {
    static std::string simpleTypeName() { return "Web"; }
};

} // namespace vestril::config

#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// An image, with variants for the light and dark appearances ("Type" "Image").
struct ImageComponent : ComponentKind<ImageComponent> {
    static std::string simpleTypeName() { return "Image"; }
};

} // namespace vestril::config

#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// Empty space between components ("Type" "Spacer").
struct SpacerComponent : ComponentKind<SpacerComponent> {
    static std::string simpleTypeName() { return "Spacer"; }
};

} // namespace vestril::config

#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A text with clickable links ("Type" "Text").
struct TextComponent : ComponentKind<TextComponent> {
    static std::string simpleTypeName() { return "Text"; }
};

} // namespace vestril::config

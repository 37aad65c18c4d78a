#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"
#include "Configuration/Items/FontItem.h"

#include <string>

namespace vestril::config {

// A text with clickable links ("Type" "Text").
struct TextComponent : ComponentKind<TextComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(TextComponent);

    static std::string simpleTypeName() { return "Text"; }

    // clang-format off
    //  field            key                          default       requirement
    // Placeholders are filled at each read.
    Key<std::string> text{this, "Text",                    "",           required};
    // Links in the text are clickable only when the font enables them.
    FontKey font         {this, "TextFontConfiguration",   std::nullopt, optional, Library::fontStyles};
    // clang-format on
};

} // namespace vestril::config

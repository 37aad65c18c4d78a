#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/FontItem.h"
#include "Configuration/Items/SizeItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// The popover a button opens next to itself at every click, showing a Markdown text given inline
// or read from a file. At least one of the two is given; with both, the inline text wins.
struct ButtonPopover : KeysCodableItem<ButtonPopover> {
    static std::string simpleTypeName() { return "Popover"; }

    // clang-format off
    //  field                          key          default         requirement
    Key<EdgeItem> edge                {this, "Edge",     EdgeItem::top,  required};
    Key<std::optional<std::string>> text{this, "Text",   std::nullopt,   requiredIfNotSpecified({"FilePath"})};
    Key<std::optional<std::string>> filePath{this, "FilePath", std::nullopt, requiredIfNotSpecified({"Text"})};
    FontKey font                      {this, "Font",     std::nullopt,   optional, Library::fontStyles};
    Key<std::optional<SizeItem>> size {this, "Size",     std::nullopt,   optional};
    // clang-format on
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<ButtonPopover>>;

} // namespace vestril::config

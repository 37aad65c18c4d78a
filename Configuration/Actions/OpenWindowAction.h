#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"
// The slide is built here, so its components must be complete.
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Items/SizeItem.h"
#include "Configuration/Items/SlideItem.h"
#include "Configuration/Items/WindowPositionItem.h"

#include <string>

namespace vestril::config {

// Opens a new window that shows one slide, placed and sized as the item says.
struct OpenWindowAction : ActionKind<OpenWindowAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(OpenWindowAction);

    static std::string simpleTypeName() { return "OpenWindow"; }

    Key<SlideItem> slide{this, "Slide", SlideItem(), required};
    Key<WindowPositionItem> position{this, "Position", WindowPositionItem(), optional};
    // Must be given although a default size exists.
    Key<SizeItem> size{this, "Size", SizeItem(), required};
    Key<bool> isClosable{this, "IsClosable", true, optional};
    Key<bool> isMovable{this, "IsMovable", true, optional};
};

} // namespace vestril::config

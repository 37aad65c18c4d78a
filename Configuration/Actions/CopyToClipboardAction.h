#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <string>

namespace vestril::config {

// Replaces the clipboard's contents with a text, and logs the copied text unless told not to.
struct CopyToClipboardAction : ActionKind<CopyToClipboardAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(CopyToClipboardAction);

    static std::string simpleTypeName() { return "CopyToClipboard"; }

    Key<std::string> text{this, "Text", "", required};
    Key<bool> log{this, "Log", true, optional};
};

} // namespace vestril::config

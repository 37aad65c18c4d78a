#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <string>

namespace vestril::config {

// Writes a text to the application's log.
struct LogAction : ActionKind<LogAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(LogAction);

    static std::string simpleTypeName() { return "Log"; }

    Key<std::string> message{this, "Message", "", required};
};

} // namespace vestril::config

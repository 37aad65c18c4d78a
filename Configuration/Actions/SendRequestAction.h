#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"
#include "Configuration/Books/InheritableKeyWrapper.h"
#include "Configuration/Items/APIRequestItem.h"

#include <string>

namespace vestril::config {

// Sends an API request: written out, or given as the name of a request model of the API requests
// section, in which case it is a copy of that model's keys with an identifier of its own.
// Absent: the default request.
struct SendRequestAction : ActionKind<SendRequestAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(SendRequestAction);

    static std::string simpleTypeName() { return "SendRequest"; }

    InheritableKey<APIRequestItem> request{this, "Request", APIRequestItem(), optional, Library::apiRequests};
};

} // namespace vestril::config

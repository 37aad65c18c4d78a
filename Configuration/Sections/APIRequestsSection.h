#pragma once

#include "Configuration/Books/Book.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/APIRequestItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// The root's "APIRequests": the base addresses of the device-management APIs, the request sender
// of requests that name none, and the book of request models from which requests inherit (also
// the book of a send-request action's "Request" given as a model name).
struct APIRequestsSection : KeysCodableItem<APIRequestsSection> {
    static std::string simpleTypeName() { return "APIRequestsSection"; }
    static ConfigCodingKey sectionKey() { return "APIRequests"; }

    Key<std::optional<std::string>> jamfBaseURL{this, "JamfBaseURL", std::nullopt, optional};
    Key<std::optional<std::string>> jamfProBaseURL{this, "JamfProBaseURL", std::nullopt, optional};
    Key<std::optional<std::string>> airwatchBaseURL{this, "AirwatchBaseURL", std::nullopt, optional};
    Key<MDMApi> defaultMDMApi{this, "DefaultMDMApi", MDMApi::directRequest, optional};
    Key<Book<APIRequestItem>> models{this, "Models", Book<APIRequestItem>(), optional};
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<Book<APIRequestItem>>;

} // namespace vestril::config

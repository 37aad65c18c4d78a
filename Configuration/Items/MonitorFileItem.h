#pragma once

#include "Configuration/Items/MonitorItemProtocol.h"

#include <string>

namespace vestril::config {

// A monitored file, whose presence the monitoring watches. Only mandatory files count in the check
// that all mandatory files are present, which can refuse quitting.
struct MonitorFileItem : MonitorKind<MonitorFileItem> {
    static std::string simpleTypeName() { return "File"; }

    Key<std::string> path{this, "Path", "", required};
    Key<bool> isMandatory{this, "IsMandatory", false, optional};
};

} // namespace vestril::config

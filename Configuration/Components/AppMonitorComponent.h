#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"
#include "Configuration/Items/FontItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// The table that follows the installation of the monitored applications ("Type" "AppMonitor"):
// one row per application monitor of the monitoring section.
struct AppMonitorComponent : ComponentKind<AppMonitorComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(AppMonitorComponent);

    static std::string simpleTypeName() { return "AppMonitor"; }

    // clang-format off
    //  field                                  key                                               default       requirement
    FontKey nameFontConfiguration             {this, "NameFontConfiguration",                      std::nullopt, optional, Library::fontStyles};
    FontKey detailFontConfiguration           {this, "DetailFontConfiguration",                    std::nullopt, optional, Library::fontStyles};
    // Makes the table a mandatory element of its slide: leaving the slide waits for it.
    Key<bool> isMandatory                     {this, "IsMandatory",                                false,        optional};
    // clang-format on
    Key<std::optional<std::string>> waitForApplicationToBeInstalledWarningText{
        this, "WaitForApplicationToBeInstalledWarningText", std::nullopt, optional};
    // clang-format off
    Key<bool> showScroller                    {this, "ShowScroller",                               false,        optional};
    // clang-format on
};

} // namespace vestril::config

#pragma once

#include "Configuration/Keys/KeysCodableItem.h"

#include <string>

namespace vestril::config {

// The root's "Admin": the administrator's mode, and how the menu-bar popover behaves in it. The
// popover is semi-transient only when both keys are true. An "Admin" dictionary must say whether
// the mode is on; the default section (no "Admin" key) has it off.
struct AdminSection : KeysCodableItem<AdminSection> {
    static std::string simpleTypeName() { return "AdminSection"; }
    static ConfigCodingKey sectionKey() { return "Admin"; }

    // clang-format off
    //  field                       key                       default  requirement
    Key<bool> isAdminModeOn         {this, "IsAdminModeEnabled",     false,   required};
    Key<bool> isMenuBarSemiTransient{this, "IsMenuBarSemiTransient", false,   optional};
    // clang-format on
};

} // namespace vestril::config

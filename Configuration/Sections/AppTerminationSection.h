#pragma once

#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// The root's "AppTermination": the quit and force-quit shortcuts, the script run when the
// application ends (the complete or the incomplete one, by the installation's state at that
// moment) and the relaunch at login. Every key is optional.
struct AppTerminationSection : KeysCodableItem<AppTerminationSection> {
    static std::string simpleTypeName() { return "AppTerminationSection"; }
    static ConfigCodingKey sectionKey() { return "AppTermination"; }

    // clang-format off
    //  field                                                  key                                   default       requirement
    Key<bool> isQuitShortcutEnabled                            {this, "QuitShortcutIsEnabled",             true,         optional};
    Key<bool> isForceQuitShortcutEnabled                       {this, "ForceQuitShortcutIsEnabled",        true,         optional};
    // Pressed with Command, Control, Option and Shift; compared without regard to case.
    Key<std::string> forceQuitShortcutKey                      {this, "ForceQuitShortcutKey",              "F",          optional};
    Key<std::optional<std::string>> incompleteInstallationScriptPath{this, "IncompleteInstallationScriptPath", std::nullopt, optional};
    Key<std::optional<std::string>> completeInstallationScriptPath  {this, "CompleteInstallationScriptPath",   std::nullopt, optional};
    Key<bool> waitForExecutionScriptExecution                  {this, "WaitForTerminationScriptExecution", false,        optional};
    // Through the privileged helper.
    Key<bool> executeAsRoot                                    {this, "ExecuteAsRoot",                     false,        optional};
    Key<bool> relaunchAtLogin                                  {this, "RelaunchAtLogin",                   true,         optional};
    // clang-format on
};

} // namespace vestril::config

#pragma once

#include "Configuration/Items/ColorItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// The root's "Navigation": the previous, next and quit buttons under the slides, and the texts
// shown when the user tries to quit too early. Every key is optional; an absent title or text
// leaves the application's own. The colours may name colour styles.
struct NavigationSection : KeysCodableItem<NavigationSection> {
    static std::string simpleTypeName() { return "NavigationSection"; }
    static ConfigCodingKey sectionKey() { return "Navigation"; }

    // clang-format off
    //  field                                               key                                      default       requirement
    Key<bool> isHidden                                      {this, "IsHidden",                              false,        optional};
    Key<std::optional<std::string>> previousButtonText      {this, "PreviousButtonText",                    std::nullopt, optional};
    ColorKey previousButtonTextColor                        {this, "PreviousButtonTextColor",               std::nullopt, optional, Library::colorStyles};
    Key<std::optional<std::string>> nextButtonText          {this, "NextButtonText",                        std::nullopt, optional};
    ColorKey nextButtonTextColor                            {this, "NextButtonTextColor",                   std::nullopt, optional, Library::colorStyles};
    Key<std::optional<std::string>> quitButtonText          {this, "QuitButtonText",                        std::nullopt, optional};
    // Shown when the user tries to quit before the monitored installations are complete.
    Key<std::optional<std::string>> installationIncompleteQuitText{this, "InstallationIncompleteQuitText", std::nullopt, optional};
    Key<bool> userCanQuitIfInstallationIsIncomplete         {this, "UserCanQuitIfInstallationIsIncomplete", false,        optional};
    // Shown when the user tries to quit while a mandatory monitored file is missing.
    Key<std::optional<std::string>> mandatoryFilesMissingQuitText{this, "MandatoryFilesMissingQuitText",   std::nullopt, optional};
    // Shown while the termination action sets still run at quit.
    Key<std::optional<std::string>> pendingActionsLoadingQuitText{this, "PendingActionsLoadingQuitText",   std::nullopt, optional};
    // clang-format on
};

} // namespace vestril::config

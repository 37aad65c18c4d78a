#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/Geometry.h"
#include "Configuration/Items/WindowPositionItem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vestril::app {

class CurrentConfiguration;

// The window section's settings and the two administrator settings of the menu-bar popover, read
// from the current configuration (the defaults without one). Read afresh at each use.
struct WindowSettings {
    config::WindowOnScreen onScreen = config::WindowOnScreen::simple;
    config::Size minimumSize{800, 600};
    config::Size maximumSize{1280, 768};
    config::Size menuBarSize{800, 600};
    bool isClosable = true;
    bool isResizable = true;
    bool isMovable = true;
    bool isTitleBarHidden = false;
    bool isAlwaysOnTop = false;
    std::optional<std::string> title;
    config::WindowPositionItem position;
    std::optional<std::int64_t> screenIndex;
    std::optional<std::string> menuBarIconPath;
    // Where "MenuBarIconPath" was read in the file, for the warning about an unusable icon.
    std::string menuBarIconDecodingPath;
    std::optional<std::string> appIconPath;
    bool isAdminModeEnabled = false;
    bool isMenuBarSemiTransient = false;

    // Read from the configuration through its fillers; the defaults before one is loaded.
    static WindowSettings current(const CurrentConfiguration& configuration);
};

} // namespace vestril::app

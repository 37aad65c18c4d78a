#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/SizeItem.h"
#include "Configuration/Items/WindowPositionItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vestril::config {

// The root's "Window": the kind of window, its sizes, title and title bar, what the user may do
// with it, its screen and place, and the icons. The file must name the kind ("OnScreen"); its
// default, "Simple", is only that of the section before decoding. Sizes are height by width.
struct WindowSection : KeysCodableItem<WindowSection> {
    using OnScreen = WindowOnScreen;

    static std::string simpleTypeName() { return "WindowSection"; }
    static ConfigCodingKey sectionKey() { return "Window"; }

    // clang-format off
    //  field                                   key                 default                  requirement
    Key<SizeItem> minimumSize                   {this, "MinimumSize",      SizeItem(600, 800),      optional};
    Key<SizeItem> maximumSize                   {this, "MaximumSize",      SizeItem(768, 1280),     optional};
    // The content shown from the menu-bar icon.
    Key<SizeItem> menuBarSize                   {this, "MenuBarSize",      SizeItem(600, 800),      optional};
    Key<bool> isClosable                        {this, "IsClosable",       true,                    optional};
    Key<bool> isResizable                       {this, "IsResizable",      true,                    optional};
    Key<bool> isMovable                         {this, "IsMovable",        true,                    optional};
    Key<bool> hideTitleBar                      {this, "IsTitleBarHidden", false,                   optional};
    Key<std::optional<std::string>> title       {this, "Title",            std::nullopt,            optional};
    Key<WindowPositionItem> position            {this, "Position",         WindowPositionItem(),    optional};
    // A position in the system's list of screens.
    Key<std::optional<std::int64_t>> screenIndex{this, "ScreenIndex",     std::nullopt,            optional};
    Key<OnScreen> onScreen                      {this, "OnScreen",         OnScreen::simple,        required};
    Key<std::optional<std::string>> menuBarIconPath{this, "MenuBarIconPath", std::nullopt,          optional};
    Key<std::optional<std::string>> appIconPath {this, "AppIconPath",      std::nullopt,            optional};
    Key<bool> alwaysOnTop                       {this, "AlwaysOnTop",      false,                   optional};
    // clang-format on
};

} // namespace vestril::config

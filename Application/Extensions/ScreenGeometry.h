#pragma once

// The screens as the window rules see them, origin at the bottom left of the first screen and y
// growing upwards, and the one conversion to the window system's top-left coordinates, made where
// a window is placed.

#include "Configuration/Items/Geometry.h"

#include <QRect>
#include <cstddef>
#include <optional>
#include <vector>

namespace vestril::app {

struct ScreenFrames {
    config::Rect frame;
    // The frame less the panels the desktop keeps on it.
    config::Rect visibleFrame;
};

struct ScreenList {
    // In the system's order; the first holds the menu bar.
    std::vector<ScreenFrames> screens;
    // The screen with the active window, when there is one.
    std::optional<std::size_t> mainScreen;

    // The height the conversion flips around: that of the first screen.
    double primaryHeight() const { return screens.empty() ? 0 : screens.front().frame.size.height; }
};

// A rectangle of the window rules in the window system's coordinates, and back.
QRect topLeftRect(const config::Rect& rect, double primaryHeight);
config::Rect bottomLeftRect(const QRect& rect, double primaryHeight);

// The screens the application runs on now.
ScreenList currentScreens();

} // namespace vestril::app

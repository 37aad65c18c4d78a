#pragma once

// The rules that decide where the windows go and which icons fit, apart from any window system so
// they can be checked against plain numbers. Geometry is in screen points, origin at the bottom
// left.

#include "Configuration/Items/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vestril::app {

// The screen the window goes on: "ScreenIndex" when it names one of the screens, else the main
// screen. Nothing when there is neither.
std::optional<std::size_t> chosenScreenIndex(std::optional<std::int64_t> screenIndex, std::size_t screenCount,
                                             std::optional<std::size_t> mainScreen);

// The content size of a "FullScreen" window: the whole chosen screen when there are at least two
// screens and "ScreenIndex" is at least 1; otherwise as high as the top of the visible frame, which
// on the first screen leaves out the menu bar.
config::Size fullScreenContentSize(const config::Rect& screenFrame, const config::Rect& visibleFrame,
                                   std::size_t screenCount, std::optional<std::int64_t> screenIndex);

// The origin of a window of `size` centred on `screenFrame`.
config::Point centredOrigin(config::Size size, const config::Rect& screenFrame);

enum class IconKind { menuBar, application };

// The warnings an icon of that size gets, height first; none when it fits.
std::vector<std::string> iconSizeWarnings(IconKind kind, config::Size size);

} // namespace vestril::app

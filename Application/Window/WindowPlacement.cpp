/*
 * Pure functions that pick a screen, size and centre a window and judge icon dimensions. They keep
 * no state between calls, and the caller supplies the screen frames and counts.
 */
#include "Application/Window/WindowPlacement.h"

#include "Configuration/Coding/RealDescription.h"

namespace vestril::app {

namespace {

constexpr double smallestMenuBarIcon = 15;
constexpr double largestMenuBarIcon = 30;
constexpr double smallestAppIcon = 128;

std::string sizeWarning(const std::string& head, double measured, const std::string& tail) {
    return head + config::realDescription(measured) +
           " pixels which is not valid and can lead to unexpected graphics behaviours." + tail;
}

// Both limits pass: 15 and 30 are accepted, 14.5 and 30.5 are not.
bool outsideMenuBarRange(double value) {
    return value < smallestMenuBarIcon || value > largestMenuBarIcon;
}

} // namespace

std::optional<std::size_t> chosenScreenIndex(std::optional<std::int64_t> screenIndex, std::size_t screenCount,
                                             std::optional<std::size_t> mainScreen) {
    // The sign is tested before the unsigned comparison, so a negative index falls back to the
    // main screen. With two screens, 1 is taken and 2 falls back as well.
    if (screenIndex && *screenIndex >= 0 && static_cast<std::uint64_t>(*screenIndex) < screenCount) {
        return static_cast<std::size_t>(*screenIndex);
    }
    return mainScreen;
}

config::Size fullScreenContentSize(const config::Rect& screenFrame, const config::Rect& visibleFrame,
                                   std::size_t screenCount, std::optional<std::int64_t> screenIndex) {
    const bool wholeScreen = screenCount >= 2 && screenIndex && *screenIndex >= 1;
    // The top edge is measured from the origin, so it is not the visible frame's height: a frame
    // starting at y 70 and 805 high gives 875.
    return {screenFrame.size.width, wholeScreen ? screenFrame.size.height : visibleFrame.maxY()};
}

config::Point centredOrigin(config::Size size, const config::Rect& screenFrame) {
    // An 800 by 600 window on a 1920 by 1080 screen at 0, 0 gets the origin 560, 240.
    return {screenFrame.midX() - size.width / 2, screenFrame.midY() - size.height / 2};
}

std::vector<std::string> iconSizeWarnings(IconKind kind, config::Size size) {
    std::vector<std::string> warnings;
    if (kind == IconKind::menuBar) {
        if (outsideMenuBarRange(size.height)) {
            warnings.push_back(
                sizeWarning("Custom menu bar icon has a height of ", size.height,
                            "Valid height: 15...30 pixels and a relevant width for this height."));
        }
        if (outsideMenuBarRange(size.width)) {
            warnings.push_back(
                sizeWarning("Custom menu bar icon has a width of ", size.width,
                            "Valid width: 15...30 pixels and a relevant width for this height."));
        }
        return warnings;
    }
    // An application icon has a lower limit and no upper one; exactly 128 passes.
    if (size.height < smallestAppIcon) {
        warnings.push_back(
            sizeWarning("Custom app icon has a height of ", size.height,
                        "Valid height: above 128 pixels and a relevant width for this height."));
    }
    if (size.width < smallestAppIcon) {
        warnings.push_back(
            sizeWarning("Custom app icon has a width of ", size.width,
                        "Valid width: above 128 pixels and a relevant width for this height."));
    }
    return warnings;
}

} // namespace vestril::app

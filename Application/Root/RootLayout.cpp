/*
 * Computes the root view's rectangles from its size and from which parts are shown, with no state
 * kept between calls.
 */
#include "Application/Root/RootLayout.h"

#include <algorithm>

namespace vestril::app {

namespace {

config::Rect rect(double x, double y, double width, double height) {
    return {{x, y}, {std::max(0.0, width), std::max(0.0, height)}};
}

} // namespace

// For an 800 by 600 view with navigation and a side width of 200, the content is 600 by 555, the
// navigation bar starts at y 555 and ends at 585, and the side container starts at (600, 15) and
// measures 200 by 570.
RootLayout RootLayout::compute(config::Size view, bool showsNavigation,
                               std::optional<double> sideContainerWidth) {
    const double width = view.width;
    const double height = view.height;
    const double side = sideContainerWidth ? std::max(0.0, *sideContainerWidth) : 0;
    // The content and the navigation bar end where the side container begins.
    const double leftWidth = width - side;
    const double contentHeight = showsNavigation ? height - margin - navigationHeight : height;

    RootLayout layout;
    layout.content = rect(0, 0, leftWidth, contentHeight);
    if (showsNavigation) {
        layout.navigation = rect(0, std::max(0.0, contentHeight), leftWidth, navigationHeight);
    }
    if (sideContainerWidth) {
        layout.sideContainer = rect(std::max(0.0, leftWidth), margin, side, height - 2 * margin);
    }
    return layout;
}

} // namespace vestril::app

#pragma once

#include "Configuration/Items/Geometry.h"

#include <optional>

namespace vestril::app {

// Where the root view puts the slides, the navigation bar and the side container, apart from any
// widget so it can be checked against plain numbers. The rectangles are in the root view's own
// coordinates, origin at its top left: every rule here ties an edge to an edge of the view, so no
// flip is needed.
struct RootLayout {
    // The side container's and the navigation bar's margin, and the navigation bar's height.
    static constexpr double margin = 15;
    static constexpr double navigationHeight = 30;

    config::Rect content;
    // Absent when the case does not show the view.
    std::optional<config::Rect> navigation;
    std::optional<config::Rect> sideContainer;

    // The content fills what the navigation bar (30 high, 15 above the bottom) and the side
    // container (its width along the right edge, 15 from the top and the bottom) leave; the
    // navigation bar spans the width left of the side container. Sizes never go below zero.
    static RootLayout compute(config::Size view, bool showsNavigation,
                              std::optional<double> sideContainerWidth);
};

} // namespace vestril::app

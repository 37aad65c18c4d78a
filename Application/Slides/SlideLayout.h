#pragma once

#include "Configuration/Items/Geometry.h"
#include "Configuration/Items/SlideItem.h"

#include <vector>

namespace vestril::app {

// How a slide lays its containers side by side, apart from any widget: the margin around them and
// the gap between them (15 points in a slide of the main window, none in a window of its own or the
// menu-bar popover), and the share of the width each takes. Rectangles in the slide's coordinates,
// origin at its top left.
struct SlideLayout {
    static constexpr double standardSpacing = 15;

    // Each container's weight: equal without ratios; with ratios, each container's width is the
    // first's times its ratio over the first's (a single container fills the slide whatever its
    // ratio).
    static std::vector<double> weights(const config::SlideItem::ContainersComposition& composition);

    // The containers' frames, in order, for those weights.
    static std::vector<config::Rect> frames(config::Size slide, double spacing,
                                            const std::vector<double>& weights);
};

} // namespace vestril::app

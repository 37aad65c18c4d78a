/*
 * Turns a slide's composition into relative weights, then splits the width left after margins and
 * gaps in proportion to them.
 */
#include "Application/Slides/SlideLayout.h"

#include <algorithm>
#include <numeric>
#include <variant>

namespace vestril::app {

std::vector<double> SlideLayout::weights(const config::SlideItem::ContainersComposition& composition) {
    if (const auto* equal = std::get_if<config::SlideItem::NotSpecified>(&composition)) {
        return std::vector<double>(equal->containers.size(), 1.0);
    }
    const auto& ratios = std::get<config::SlideItem::Ratio>(composition).ratios;
    if (ratios.size() < 2) {
        return std::vector<double>(ratios.size(), 1.0);
    }
    // Relative to the first container, as the widths are tied to its width.
    const double first = ratios.front().ratio;
    std::vector<double> weights;
    for (const auto& entry : ratios) {
        // Ratios 2, 4 and 1 become 1, 2 and 0.5. A negative later ratio counts as 0, and a first
        // ratio of 0 or less makes all weights equal.
        weights.push_back(first > 0 ? std::max(0.0, entry.ratio / first) : 1.0);
    }
    return weights;
}

std::vector<config::Rect> SlideLayout::frames(config::Size slide, double spacing,
                                              const std::vector<double>& weights) {
    std::vector<config::Rect> frames;
    if (weights.empty()) {
        return frames;
    }
    const double height = std::max(0.0, slide.height - 2 * spacing);
    // For a width of 1000, spacing 15 and two weights, 1000 - 30 - 15 leaves 955; weights 1 and 2
    // give about 318.33 and 636.67.
    const double available =
        std::max(0.0, slide.width - 2 * spacing - spacing * static_cast<double>(weights.size() - 1));
    const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
    double x = spacing;
    for (const double weight : weights) {
        // A total of 0 falls back to equal widths, which avoids dividing by zero.
        const double width =
            total > 0 ? available * weight / total : available / static_cast<double>(weights.size());
        frames.push_back({{x, spacing}, {width, height}});
        x += width + spacing;
    }
    return frames;
}

} // namespace vestril::app

#pragma once

#include <cstdint>

namespace vestril::app {

// What asks for another slide: an absolute index, or a move relative to the selected slide
// (negative goes back). The slide content model and the relay in front of it answer both.
class SlideNavigationObserver {
public:
    virtual ~SlideNavigationObserver() = default;
    virtual void navigateToSlide(std::int64_t index) = 0;
    virtual void jumpWith(std::int64_t offset) = 0;
};

} // namespace vestril::app

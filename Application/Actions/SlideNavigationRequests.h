#pragma once

#include <cstdint>

namespace vestril::app {

// Where the slide action's requests go: the slide relay, which hands them to the main window's
// slides. Called on the action's thread; the receiver checks the target and moves to the main
// thread itself.
class SlideNavigationRequests {
public:
    virtual ~SlideNavigationRequests() = default;
    virtual void navigateToSlide(std::int64_t index) = 0;
    virtual void jumpWith(std::int64_t offset) = 0;
};

} // namespace vestril::app

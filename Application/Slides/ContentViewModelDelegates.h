#pragma once

#include <cstdint>

namespace vestril::app {

// What the slide content model needs of the controller that shows the slides.
class ContentViewControllerProtocol {
public:
    virtual ~ContentViewControllerProtocol() = default;
    // The selection moved; the controller slides from the first to the second on the main queue.
    virtual void selectedSlideDidChange(std::int64_t from, std::int64_t to) = 0;
    // Makes every invalid mandatory element of the slide on screen show its state; nothing when
    // there is no slide on screen.
    virtual void showInvalidMandatoryElementsOfSlideOnScreen() = 0;
};

// The side container, as far as quitting goes: its mandatory elements hold quitting back.
class ContentViewModelTerminationDelegate {
public:
    virtual ~ContentViewModelTerminationDelegate() = default;
    virtual bool isSideContainerValid() const = 0;
    virtual void showSideContainerInvalidState() = 0;
};

} // namespace vestril::app

#pragma once

#include <array>
#include <string_view>

// The names of the notifications through which the navigation bar, the slide content model, the
// slide models, the root view controller, the quit gate and the action-set manager speak on the
// in-process notification center, without holding references to one another. A notification
// carries its name and nothing else; delivery is synchronous, on the posting thread. These names
// are not those of the notifier's messages between processes.
namespace vestril::app::notifications {

// Posted by the slide content model after a selection, observed by the navigation model.
inline constexpr std::string_view willReachFirstSlide = "willReachFirstSlideNotification";
inline constexpr std::string_view willReachLastSlide = "willReachLastSlideNotification";
inline constexpr std::string_view willReachSoleSlide = "willReachSoleSlideNotification";
// Posted by the navigation bar when its animation for that position ends; nobody observes them.
inline constexpr std::string_view didReachFirstSlide = "didReachFirstSlideNotification";
inline constexpr std::string_view didReachLastSlide = "didReachLastSlideNotification";
inline constexpr std::string_view didReachSoleSlide = "didReachSoleSlideNotification";
// Posted by the navigation bar when a button is pressed; observed by the slide content model and
// the action-set manager ("PreviousButtonClick", "NextButtonClick").
inline constexpr std::string_view willNavigateToPreviousSlide = "willNavigateToPreviousSlideNotification";
inline constexpr std::string_view willNavigateToNextSlide = "willNavigateToNextSlideNotification";
// Posted by the slide content model when the selected slide is neither first, last nor sole.
inline constexpr std::string_view navigateToNthSlide = "navigateToNthSlide";
// Posted by a slide model when its slide comes on screen and when a mandatory element changes.
inline constexpr std::string_view slideHasInvalidMandatoryElements = "slideHasInvalidMandatoryElements";
inline constexpr std::string_view allMandatoryElementsInSlideAreValid = "allMandatoryElementsInSlideAreValid";
// Posted by the slide content model after a selection, from the slide's "HidePreviousButton" and
// "HideNextButton".
inline constexpr std::string_view currentSlideWantsToShowPreviousButton =
    "currentSlideWantsToShowPreviousButton";
inline constexpr std::string_view currentSlideWantsToShowNextButton = "currentSlideWantsToShowNextButton";
inline constexpr std::string_view currentSlideWantsToHidePreviousButton =
    "currentSlideWantsToHidePreviousButton";
inline constexpr std::string_view currentSlideWantsToHideNextButton = "currentSlideWantsToHideNextButton";
// Posted by the slide content model after a configuration reload: earlier hide requests are void.
inline constexpr std::string_view evaluateButtonsHide = "evaluateButtonsHide";
// Posted by the quit gate.
inline constexpr std::string_view currentSlideWantsToShowExitAlert = "currentSlideWantsToShowExitAlert";
inline constexpr std::string_view userTriesToQuitWhenNotAllMonitorsAreInstalled =
    "userTriesToQuitWhenNotAllMonitorsAreInstalled";
inline constexpr std::string_view userTriesToQuitWhenNotAllMonitoredFilesArePresent =
    "userTriesToQuitWhenNotAllMonitoredFilesArePresent";

// Every name above, in that order.
inline constexpr std::array<std::string_view, 19> slideNavigationNotifications{
    willReachFirstSlide,
    willReachLastSlide,
    willReachSoleSlide,
    didReachFirstSlide,
    didReachLastSlide,
    didReachSoleSlide,
    willNavigateToPreviousSlide,
    willNavigateToNextSlide,
    navigateToNthSlide,
    slideHasInvalidMandatoryElements,
    allMandatoryElementsInSlideAreValid,
    currentSlideWantsToShowPreviousButton,
    currentSlideWantsToShowNextButton,
    currentSlideWantsToHidePreviousButton,
    currentSlideWantsToHideNextButton,
    evaluateButtonsHide,
    currentSlideWantsToShowExitAlert,
    userTriesToQuitWhenNotAllMonitorsAreInstalled,
    userTriesToQuitWhenNotAllMonitoredFilesArePresent,
};

// Whether the text is one of the names above.
constexpr bool isSlideNavigationNotification(std::string_view name) {
    for (const auto candidate : slideNavigationNotifications) {
        if (candidate == name) {
            return true;
        }
    }
    return false;
}

} // namespace vestril::app::notifications

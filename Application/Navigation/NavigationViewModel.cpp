/*
 * Turns slide-navigation notifications into two effects: calls on the delegate, and atomic flags
 * that the bar reads later. Constructing the model registers nothing, so nothing arrives until
 * setupNotifications runs. While no delegate is set, position announcements are dropped, yet the
 * flags still follow their notifications.
 */
#include "Application/Navigation/NavigationViewModel.h"

#include "Application/Core/SlideNavigationNotifications.h"

#include <functional>
#include <string>

namespace vestril::app {

NavigationViewModel::NavigationViewModel(NotificationCenter& center) : m_center(center) {}

// Appends to m_observers without clearing it, so a second call would make each announcement reach
// the delegate twice.
void NavigationViewModel::setupNotifications() {
    namespace names = notifications;
    // The reactions capture this model's address, which is why it must stay in place and is not
    // copyable.
    const auto observe = [this](std::string_view name, std::function<void()> reaction) {
        m_observers.emplace_back(
            std::string(name), [reaction = std::move(reaction)](const AppNotification&) { reaction(); },
            m_center);
    };
    // The returned closure refers to the member itself, not to the parameter, so it stays valid
    // after setFlag returns.
    const auto setFlag = [](std::atomic<bool>& flag, bool value) {
        return [&flag, value] { flag.store(value); };
    };

    observe(names::willReachFirstSlide,
            [this] { callDelegate(&NavigationViewModelDelegate::animateFirstSlideReached); });
    observe(names::willReachLastSlide,
            [this] { callDelegate(&NavigationViewModelDelegate::animateLastSlideReached); });
    observe(names::willReachSoleSlide,
            [this] { callDelegate(&NavigationViewModelDelegate::animateSoleSlideReached); });
    observe(names::slideHasInvalidMandatoryElements, setFlag(m_isCurrentSlideValid, false));
    observe(names::allMandatoryElementsInSlideAreValid, setFlag(m_isCurrentSlideValid, true));
    observe(names::currentSlideWantsToShowPreviousButton, setFlag(m_currentSlideHidePreviousButton, false));
    observe(names::currentSlideWantsToShowNextButton, setFlag(m_currentSlideHideNextButton, false));
    observe(names::currentSlideWantsToHidePreviousButton, setFlag(m_currentSlideHidePreviousButton, true));
    observe(names::currentSlideWantsToHideNextButton, setFlag(m_currentSlideHideNextButton, true));
    // Resets both buttons to shown, so a hide request counts only when posted after this one.
    observe(names::evaluateButtonsHide, [this] {
        m_currentSlideHidePreviousButton.store(false);
        m_currentSlideHideNextButton.store(false);
    });
    observe(names::navigateToNthSlide,
            [this] { callDelegate(&NavigationViewModelDelegate::animateNthSlideReached); });
    observe(names::currentSlideWantsToShowExitAlert,
            [this] { callDelegate(&NavigationViewModelDelegate::showExitAlert); });
}

} // namespace vestril::app

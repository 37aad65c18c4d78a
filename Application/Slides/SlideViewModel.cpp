/*
 * Gathers the validity of a slide's elements and turns it into one verdict for the whole slide,
 * posted on the notification center. A changed element is stored before the verdict is worked out,
 * so the notification already counts the change that caused it.
 */
#include "Application/Slides/SlideViewModel.h"

#include "Application/Core/NotificationCenter.h"
#include "Application/Core/SlideNavigationNotifications.h"
#include "Application/Logging/Log.h"

namespace vestril::app {

SlideViewModel::SlideViewModel(config::SlideItem slide, NotificationCenter& notificationCenter)
    : m_slide(std::move(slide)), m_notificationCenter(notificationCenter) {}

void SlideViewModel::mandatoryElementDidChange(MandatorySupervised& element) {
    mandatoryElements().insert(element);
    if (shouldNotifyForValidState) {
        notifyForValidState(true);
    }
}

void SlideViewModel::notifyForValidState(bool logging) {
    // Elements are still collected while reporting is off; only the notification and its log line
    // are dropped, so turning the flag on later loses no state.
    if (!m_reportsValidity) {
        return;
    }
    if (!mandatoryElements().allValid()) {
        m_notificationCenter.post(notifications::slideHasInvalidMandatoryElements);
        if (logging) {
            log().info("The slide contains invalid (or empty) mandatory elements");
        }
        return;
    }
    m_notificationCenter.post(notifications::allMandatoryElementsInSlideAreValid);
    if (logging) {
        log().info("All the mandatory elements in the slide are valid");
    }
}

void SlideViewModel::showInvalidMandatoryElements() {
    for (MandatorySupervised* element : mandatoryElements().elements()) {
        element->showInvalidState();
    }
}

} // namespace vestril::app

#pragma once

#include "Application/Core/NotificationObserver.h"

#include <atomic>
#include <vector>

namespace vestril::app {

// What the navigation bar does when the slide content model announces a slide's position.
class NavigationViewModelDelegate {
public:
    virtual ~NavigationViewModelDelegate() = default;
    virtual void animateFirstSlideReached() = 0;
    virtual void animateLastSlideReached() = 0;
    virtual void animateSoleSlideReached() = 0;
    virtual void animateNthSlideReached() = 0;
    virtual void showExitAlert() = 0;
};

// Listens to the slide-navigation notifications and keeps what the selected slide wants of the
// navigation buttons. The fields are written on the posting thread (an action may move slides from
// a worker thread) and read by the bar on the main thread, hence atomic.
class NavigationViewModel {
public:
    explicit NavigationViewModel(NotificationCenter& center);
    NavigationViewModel(const NavigationViewModel&) = delete;
    NavigationViewModel& operator=(const NavigationViewModel&) = delete;

    NavigationViewModelDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(NavigationViewModelDelegate* delegate) { m_delegate.store(delegate); }

    // Registers the twelve observers; they live as long as the model.
    void setupNotifications();

    bool isCurrentSlideValid() const { return m_isCurrentSlideValid.load(); }
    bool currentSlideHidePreviousButton() const { return m_currentSlideHidePreviousButton.load(); }
    bool currentSlideHideNextButton() const { return m_currentSlideHideNextButton.load(); }

private:
    template <class Operation> void callDelegate(Operation operation) {
        if (auto* target = delegate())
            (target->*operation)();
    }

    NotificationCenter& m_center;
    std::atomic<NavigationViewModelDelegate*> m_delegate = nullptr;
    std::vector<NotificationObserver> m_observers;
    std::atomic<bool> m_isCurrentSlideValid = true;
    std::atomic<bool> m_currentSlideHidePreviousButton = false;
    std::atomic<bool> m_currentSlideHideNextButton = false;
};

} // namespace vestril::app

/*
 * Passes slide moves from whichever thread asks for them to the registered observers on the main
 * thread. Both moves go through one forwarding routine, which copies the observer list, switches
 * threads and calls the observers that are still alive.
 */
#include "Application/Slides/SlidesActionManager.h"

#include "Platform/Dispatch/MainQueue.h"

namespace vestril::app {

SlidesActionManager::SlidesActionManager() : m_observers() {}

SlidesActionManager& SlidesActionManager::shared() {
    static auto* relay = new SlidesActionManager();
    return *relay;
}

void SlidesActionManager::addObserver(const std::shared_ptr<SlideNavigationObserver>& observer) {
    m_observers.mutate([&observer](auto& observers) {
        // Expired entries are dropped only here, so the list cannot grow with dead observers as
        // new ones register.
        std::erase_if(observers, [](const auto& registered) { return registered.expired(); });
        observers.push_back(observer);
    });
}

template <class Request> void SlidesActionManager::forward(Request request) {
    // A copy, called outside the relay's lock: an observer may register another while called.
    const auto observers = m_observers.wrappedValue();
    if (observers.empty()) {
        return;
    }
    // Capturing locals by reference relies on this call blocking until the block has run.
    platform::MainQueue::shared().sync([&observers, &request] {
        for (const auto& registered : observers) {
            // The locked pointer keeps the observer alive for the length of its call.
            if (const auto observer = registered.lock()) {
                request(*observer);
            }
        }
    });
}

void SlidesActionManager::navigateToSlide(std::int64_t index) {
    forward([index](SlideNavigationObserver& observer) { observer.navigateToSlide(index); });
}

void SlidesActionManager::jumpWith(std::int64_t offset) {
    forward([offset](SlideNavigationObserver& observer) { observer.jumpWith(offset); });
}

} // namespace vestril::app

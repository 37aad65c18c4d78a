#pragma once

#include "Application/Actions/SlideNavigationObserver.h"
#include "Application/Core/ThreadSafe.h"

#include <memory>
#include <vector>

namespace vestril::app {

// The relay through which actions move slides: actions run on background threads and know nothing
// of the window, so a request is handed to every registered observer (the window's slide content
// model). The observers belong to the main thread: a request is carried there and the call returns
// once every observer has made its move, so an action reports success only for a move that is done
// (a call already on the main thread goes straight through). The application's event loop must
// run for a request from another thread to complete. An observer that is gone (its window closed)
// gets nothing.
class SlidesActionManager : public SlideNavigationObserver {
public:
    SlidesActionManager();
    SlidesActionManager(const SlidesActionManager&) = delete;
    SlidesActionManager& operator=(const SlidesActionManager&) = delete;

    // The process's relay, made on first use and never released.
    static SlidesActionManager& shared();

    // An observer stays registered for as long as it lives (its owner keeps it); registering it
    // twice makes it receive every request twice.
    void addObserver(const std::shared_ptr<SlideNavigationObserver>& observer);

    // Forwarded unchecked, in registration order; nothing happens without an observer.
    void navigateToSlide(std::int64_t index) override;
    void jumpWith(std::int64_t offset) override;

private:
    template <class Request> void forward(Request request);

    ThreadSafe<std::vector<std::weak_ptr<SlideNavigationObserver>>> m_observers;
};

} // namespace vestril::app

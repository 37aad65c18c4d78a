#pragma once

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/SyncCall.h"

#include <chrono>
#include <type_traits>

namespace vestril::platform {

// The main thread's queue: work posted onto the Qt event loop of the application object, and run
// there one piece at a time as the loop turns. Needs a QCoreApplication (or a subclass): without
// one every operation throws std::logic_error.
class MainQueue final : public DispatchQueue {
public:
    static MainQueue& shared();

    void async(Work work) override;

    // Queues the work once the delay has passed (a precise timer on the main loop).
    void asyncAfter(std::chrono::milliseconds delay, Work work);

    // Runs the work on the main thread and waits for it; gives its result (by value) or throws
    // what it threw. Called on the main thread it runs the work at once, in line.
    template <class Job> auto sync(Job&& work) -> std::decay_t<std::invoke_result_t<Job&>> {
        if (isMainThread()) {
            return work();
        }
        return detail::resultOf(work, [this](const std::function<void()>& job) { runAndWait(job); });
    }

    // Whether the calling thread is the application object's thread.
    static bool isMainThread();

    const std::string& label() const override { return m_label; }

private:
    MainQueue() = default;

    void runAndWait(const std::function<void()>& work);

    std::string m_label = "main";
};

} // namespace vestril::platform

#include "Platform/Dispatch/SyncCall.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace vestril::platform::detail {

void postAndWait(const std::function<void(DispatchQueue::Work)>& post, const std::function<void()>& work) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    post([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Signalled under the lock: the waiter's stack lives until this job lets go of it.
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&done] { return done; });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace vestril::platform::detail

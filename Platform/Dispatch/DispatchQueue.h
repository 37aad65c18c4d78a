#pragma once

#include <functional>
#include <string>

namespace vestril::platform {

// A place to send work to, run later on some thread of the queue's own.
class DispatchQueue {
public:
    using Work = std::function<void()>;

    virtual ~DispatchQueue() = default;

    // Queues the work and returns at once.
    virtual void async(Work work) = 0;

    virtual const std::string& label() const = 0;
};

} // namespace vestril::platform

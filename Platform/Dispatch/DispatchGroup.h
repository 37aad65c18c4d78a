#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <memory>

namespace vestril::platform {

// Counts pieces of work in flight. Copies share one count, so work can carry the group along.
class DispatchGroup {
public:
    DispatchGroup();

    void enter();
    // Throws std::logic_error when nothing entered.
    void leave();

    // Waits until every enter has been left.
    void wait() const;
    // The same, for at most the given time; false when time ran out first.
    bool wait(std::chrono::milliseconds timeout) const;

    // Queues the work on the queue once every enter has been left: at once when none is pending,
    // else right after the last leave. Each notify runs once. The queue must outlive the group's work.
    void notify(DispatchQueue& queue, DispatchQueue::Work work) const;

    // Enters, queues the work, and leaves once it has run.
    void async(DispatchQueue& queue, DispatchQueue::Work work) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace vestril::platform

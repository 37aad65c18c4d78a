/*
 * Keeps a locked count of work in flight, in a state block that copies of a group share. Entering
 * raises the count and leaving lowers it; the leave that reaches zero wakes the waiters and hands
 * the stored notifications to their queues. An enter must come before its matching leave, and a
 * group can be used again once it has emptied.
 */
#include "Platform/Dispatch/DispatchGroup.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vestril::platform {

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable emptied;
    std::size_t pending = 0;
    std::vector<std::pair<DispatchQueue*, DispatchQueue::Work>> notifications;
};

DispatchGroup::DispatchGroup() : m_state(std::make_shared<State>()) {}

void DispatchGroup::enter() {
    std::lock_guard lock(m_state->mutex);
    ++m_state->pending;
}

void DispatchGroup::leave() {
    std::vector<std::pair<DispatchQueue*, DispatchQueue::Work>> due;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->pending == 0) {
            throw std::logic_error("a dispatch group left more often than entered");
        }
        if (--m_state->pending > 0) {
            return;
        }
        // Taken under the lock, so each notification is queued once and a later round starts with
        // none.
        due.swap(m_state->notifications);
    }
    m_state->emptied.notify_all();
    // Queued with the lock released, since a queue's own code may come back to this group.
    for (auto& [queue, work] : due) {
        queue->async(std::move(work));
    }
}

void DispatchGroup::wait() const {
    std::unique_lock lock(m_state->mutex);
    m_state->emptied.wait(lock, [this] { return m_state->pending == 0; });
}

bool DispatchGroup::wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->emptied.wait_for(lock, timeout, [this] { return m_state->pending == 0; });
}

void DispatchGroup::notify(DispatchQueue& queue, DispatchQueue::Work work) const {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->pending > 0) {
            m_state->notifications.emplace_back(&queue, std::move(work));
            return;
        }
    }
    queue.async(std::move(work));
}

void DispatchGroup::async(DispatchQueue& queue, DispatchQueue::Work work) const {
    DispatchGroup group = *this;
    // Entered before queuing, so a wait right after this call already counts the work.
    group.enter();
    queue.async([group, work = std::move(work)]() mutable {
        // The destructor leaves the group even when the work throws.
        struct LeaveWhenDone {
            DispatchGroup& group;
            ~LeaveWhenDone() { group.leave(); }
        } leaveWhenDone{group};
        work();
    });
}

} // namespace vestril::platform

#include "Platform/Dispatch/SerialQueue.h"

#include "Platform/Dispatch/WorkFailure.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

namespace vestril::platform {

struct SerialQueue::State {
    std::string label;
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::deque<Work> pending;
    bool stopping = false;

    // The worker's loop: everything queued runs, even once the queue is being released.
    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            wakeUp.wait(lock, [this] { return stopping || !pending.empty(); });
            if (pending.empty()) {
                return;
            }
            Work work = std::move(pending.front());
            pending.pop_front();
            lock.unlock();
            try {
                work();
            } catch (...) {
                reportUncaughtWorkFailure(label, std::current_exception());
            }
            // The work's captures go before the lock is taken again.
            work = nullptr;
            lock.lock();
        }
    }
};

SerialQueue::SerialQueue(std::string label, QualityOfService quality)
    : m_state(std::make_shared<State>()), m_quality(quality) {
    m_state->label = std::move(label);
    // The thread holds the state too, so a queue released by its own work can let it finish.
    m_worker = std::thread([state = m_state] { state->run(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wakeUp.notify_one();
    if (isCurrent()) {
        m_worker.detach();
    } else {
        m_worker.join();
    }
}

void SerialQueue::async(Work work) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pending.push_back(std::move(work));
    }
    m_state->wakeUp.notify_one();
}

bool SerialQueue::isCurrent() const {
    return std::this_thread::get_id() == m_worker.get_id();
}

const std::string& SerialQueue::label() const {
    return m_state->label;
}

void SerialQueue::runAndWait(const std::function<void()>& work) {
    if (isCurrent()) {
        throw std::logic_error("sync on the serial queue \"" + m_state->label + "\" from its own work");
    }
    detail::postAndWait([this](Work job) { async(std::move(job)); }, work);
}

} // namespace vestril::platform

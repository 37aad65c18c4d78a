#include "Platform/Dispatch/SerialQueue.h"

#include "Platform/Dispatch/WorkFailure.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace vestril::platform {

namespace {

// The state of the queue whose worker this thread is, if it is one.
thread_local const void* servedQueue = nullptr;

} // namespace

struct SerialQueue::State {
    std::string label;
    std::mutex mutex;
    std::condition_variable wakeUp;
    std::deque<Work> pending;
    bool stopping = false;
    // Started with the first work: a queue made at start-up costs no thread until it is used.
    std::thread worker;

    // The worker's loop: everything queued runs, even once the queue is being released.
    void run() {
        servedQueue = this;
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
}

SerialQueue::~SerialQueue() {
    std::thread worker;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        worker = std::move(m_state->worker);
    }
    m_state->wakeUp.notify_one();
    if (!worker.joinable()) {
        return;
    }
    if (isCurrent()) {
        worker.detach();
    } else {
        worker.join();
    }
}

void SerialQueue::async(Work work) {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pending.push_back(std::move(work));
        if (!m_state->worker.joinable() && !m_state->stopping) {
            // The thread holds the state too, so a queue released by its own work can let it finish.
            m_state->worker = std::thread([state = m_state] { state->run(); });
        }
    }
    m_state->wakeUp.notify_one();
}

bool SerialQueue::isCurrent() const {
    return servedQueue == m_state.get();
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

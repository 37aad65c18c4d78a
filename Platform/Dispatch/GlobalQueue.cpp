/*
 * Runs queued work on one process-wide pool of detached threads. A queue only passes its quality
 * and label on to the pool, which files the work in a deque per quality and either wakes an idle
 * thread or starts another. Workers loop: take an entry, run it unlocked, then wait again. One
 * mutex guards the deques and the three counters, which must stay in step with each other.
 */
#include "Platform/Dispatch/GlobalQueue.h"

#include "Platform/Dispatch/WorkFailure.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace vestril::platform {

namespace {

constexpr std::size_t qualityCount = 4;

// Far above what the application keeps busy at once; a bound only against runaway work.
constexpr std::size_t maximumThreads = 256;

constexpr auto idleThreadLifetime = std::chrono::seconds(10);

std::size_t indexOf(QualityOfService quality) {
    return static_cast<std::size_t>(quality);
}

class WorkerPool {
public:
    void add(QualityOfService quality, const std::string& label, DispatchQueue::Work work) {
        std::unique_lock lock(m_mutex);
        m_pending[indexOf(quality)].push_back({label, std::move(work)});
        ++m_pendingCount;
        // An idle thread for each waiting entry means none needs starting: with two idle and a
        // third entry just added, 2 >= 3 fails and a thread starts. At the cap the entry stays
        // queued, and a worker finds it when its current work ends.
        if (m_idleThreads >= m_pendingCount || m_threads >= maximumThreads) {
            lock.unlock();
            m_wakeUp.notify_one();
            return;
        }
        ++m_threads;
        lock.unlock();
        // Detached: the pool lives for the process, and exiting needs no join.
        std::thread([this] { serve(); }).detach();
    }

private:
    struct Entry {
        // A reference is enough, as the shared queues that own the labels are never destroyed.
        const std::string& label;
        DispatchQueue::Work work;
    };

    void serve() {
        std::unique_lock lock(m_mutex);
        while (true) {
            ++m_idleThreads;
            const bool hasWork =
                m_wakeUp.wait_for(lock, idleThreadLifetime, [this] { return m_pendingCount > 0; });
            --m_idleThreads;
            if (!hasWork) {
                --m_threads;
                return;
            }
            Entry entry = takeMostUrgent();
            lock.unlock();
            try {
                entry.work();
            } catch (...) {
                reportUncaughtWorkFailure(entry.label, std::current_exception());
            }
            // Captures are destroyed while unlocked, as their destructors may queue work and so
            // take this mutex.
            entry.work = nullptr;
            lock.lock();
        }
    }

    Entry takeMostUrgent() {
        // Index order is urgency order, first in, first out within a quality; background work
        // waits while anything more urgent is pending.
        for (auto& queue : m_pending) {
            if (!queue.empty()) {
                Entry entry = std::move(queue.front());
                queue.pop_front();
                --m_pendingCount;
                return entry;
            }
        }
        std::terminate(); // only called while m_pendingCount > 0
    }

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::array<std::deque<Entry>, qualityCount> m_pending;
    std::size_t m_pendingCount = 0;
    std::size_t m_threads = 0;
    std::size_t m_idleThreads = 0;
};

WorkerPool& pool() {
    // Never destroyed: detached workers may still run while the process exits.
    static auto* instance = new WorkerPool();
    return *instance;
}

} // namespace

GlobalQueue::GlobalQueue(QualityOfService quality, std::string label)
    : m_quality(quality), m_label(std::move(label)) {}

GlobalQueue& GlobalQueue::shared(QualityOfService quality) {
    // Listed in the enum's order, since the quality's value is the index.
    static auto* queues = new std::array<GlobalQueue, qualityCount>{
        GlobalQueue(QualityOfService::userInteractive, "global.userInteractive"),
        GlobalQueue(QualityOfService::userInitiated, "global.userInitiated"),
        GlobalQueue(QualityOfService::unspecified, "global.default"),
        GlobalQueue(QualityOfService::background, "global.background")};
    return (*queues)[indexOf(quality)];
}

void GlobalQueue::async(Work work) {
    pool().add(m_quality, m_label, std::move(work));
}

} // namespace vestril::platform

#pragma once

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/QualityOfService.h"
#include "Platform/Dispatch/SyncCall.h"

#include <memory>
#include <type_traits>

namespace vestril::platform {

// A queue with one worker thread of its own, started with its first work: work runs one piece at a
// time, in the order it was queued. Releasing the queue runs what is still queued, then ends the
// worker.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string label, QualityOfService quality = QualityOfService::unspecified);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(Work work) override;

    // Runs the work on the queue after everything queued before it and waits for it; gives its
    // result (by value) or throws what it threw. Asked from the queue's own worker it would wait
    // for itself forever: it throws std::logic_error instead.
    template <class Job> auto sync(Job&& work) -> std::decay_t<std::invoke_result_t<Job&>> {
        return detail::resultOf(work, [this](const std::function<void()>& job) { runAndWait(job); });
    }

    // Whether the calling thread is this queue's worker.
    bool isCurrent() const;

    const std::string& label() const override;
    QualityOfService qualityOfService() const { return m_quality; }

private:
    struct State;

    void runAndWait(const std::function<void()>& work);

    std::shared_ptr<State> m_state;
    QualityOfService m_quality;
};

} // namespace vestril::platform

#pragma once

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/QualityOfService.h"

namespace vestril::platform {

// The process's concurrent queues, one per quality of service, all served by one pool of threads.
// Waiting work is taken most urgent first. The pool grows while every thread is busy, so work that
// blocks (on a command, a group, another queue) never keeps queued work from starting; threads
// that stay idle end after a while.
class GlobalQueue final : public DispatchQueue {
public:
    // The queue of that quality; lives for the whole process.
    static GlobalQueue& shared(QualityOfService quality);

    void async(Work work) override;
    const std::string& label() const override { return m_label; }
    QualityOfService qualityOfService() const { return m_quality; }

private:
    GlobalQueue(QualityOfService quality, std::string label);

    QualityOfService m_quality;
    std::string m_label;
};

} // namespace vestril::platform

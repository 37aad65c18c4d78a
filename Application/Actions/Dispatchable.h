#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace vestril::app {

// An action as the dispatcher drives it: started once, it reports once whether it succeeded.
// Actions are held by shared pointer, so work that finishes later (a helper's reply, an alert)
// keeps its action alive until it has reported.
class Dispatchable : public std::enable_shared_from_this<Dispatchable> {
public:
    using SuccessCompletion = std::function<void(bool success)>;

    Dispatchable() = default;
    Dispatchable(const Dispatchable&) = delete;
    Dispatchable& operator=(const Dispatchable&) = delete;
    virtual ~Dispatchable() = default;

    // Written by the dispatcher before it starts the action.
    void setSuccessCompletionBlock(SuccessCompletion completion) {
        m_successCompletionBlock = std::move(completion);
    }
    const SuccessCompletion& successCompletionBlock() const { return m_successCompletionBlock; }

    // Starts the action. It reports through the completion, maybe before returning, from any thread.
    virtual void execute() = 0;

protected:
    // Calls the completion, when set, the first time only: the dispatcher counts exactly one report
    // per run, whatever the platform sends later (a sound's second end, say).
    void report(bool success) {
        if (m_reported.exchange(true)) {
            return;
        }
        if (m_successCompletionBlock) {
            m_successCompletionBlock(success);
        }
    }

private:
    SuccessCompletion m_successCompletionBlock;
    std::atomic<bool> m_reported{false};
};

using Dispatchables = std::vector<std::shared_ptr<Dispatchable>>;

} // namespace vestril::app

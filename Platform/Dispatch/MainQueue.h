#pragma once

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/SyncCall.h"
#include "Platform/Logging/SourceLocation.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <type_traits>

namespace vestril::platform {

// Qt takes the first thread that uses it for its main thread. Called on the main thread before a
// worker that may use Qt starts ahead of the application object.
void claimQtMainThread();

// The main thread's queue: work posted onto the Qt event loop of the application object, and run
// there one piece at a time as the loop turns. Needs a QCoreApplication (or a subclass): without
// one every operation throws std::logic_error. Once the application object starts to be
// destroyed, posted work is dropped and sync throws std::runtime_error.
class MainQueue final : public DispatchQueue {
public:
    static MainQueue& shared();

    // Work no object owns (the process's own, or a worker that is never joined); anything that
    // belongs to an object gives it as the context below.
    void async(Work work) override;

    // Queues the work for the main thread and drops it when the context is gone (or null) by the time
    // it would run. The context must live while this is called: from a worker, pass a QPointer made
    // on the main thread instead.
    void async(const QObject* context, Work work) {
        async(QPointer<const QObject>(context), std::move(work));
    }
    template <class Object> void async(const QPointer<Object>& context, Work work) {
        async([context, work = std::move(work)] {
            if (!context.isNull()) {
                work();
            }
        });
    }

    // Queues the work once the delay has passed (a precise timer on the main loop).
    void asyncAfter(std::chrono::milliseconds delay, Work work);
    void asyncAfter(std::chrono::milliseconds delay, const QObject* context, Work work);

    // Runs the work on the main thread and waits for it; gives its result (by value) or throws
    // what it threw. Called on the main thread it runs the work at once, in line.
    template <class Job> auto sync(Job&& work) -> std::decay_t<std::invoke_result_t<Job&>> {
        if (isMainThread()) {
            return work();
        }
        return detail::resultOf(work, [this](const std::function<void()>& job) { runAndWait(job); });
    }

    // Whether the calling thread is the application object's thread.
    static bool isMainThread();

    const std::string& label() const override { return m_label; }

private:
    MainQueue() = default;

    void runAndWait(const std::function<void()>& work);
    // False, with the work dropped, once the application object is being destroyed or is gone.
    bool post(Work work);

    std::string m_label = "main";
};

// Ends the process with a message naming the caller when called off the application object's thread,
// in every build: such a call races with the widgets and the loop. Without an application object
// there is no main thread to hold to, and it does nothing.
void assertMainThread(SourceLocation caller = SourceLocation::current());

} // namespace vestril::platform

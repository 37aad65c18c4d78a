#include "Platform/Dispatch/MainQueue.h"

#include "Platform/Dispatch/WorkFailure.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vestril::platform {

void claimQtMainThread() {
    // Asking for the current thread makes Qt's record of it, the first of the process.
    (void)QThread::currentThread();
}

namespace {

QCoreApplication& application() {
    QCoreApplication* instance = QCoreApplication::instance();
    if (instance == nullptr) {
        throw std::logic_error("the main queue needs a QCoreApplication");
    }
    return *instance;
}

// Whether the application object lives, as the posters see it. Workers that are never joined (an
// image's load, a script's completion) may post while the application is being destroyed or after
// it: their work is dropped, as nothing would run it, instead of reaching a dying object.
struct Lifetime {
    std::mutex mutex;
    bool living = false;
    bool ended = false;
};

Lifetime& lifetime() {
    static Lifetime* const state = new Lifetime;
    return *state;
}

// Runs as each application object is made, and as it starts to be destroyed.
void applicationEnded() {
    const std::lock_guard lock(lifetime().mutex);
    lifetime().living = false;
    lifetime().ended = true;
}
void applicationMade() {
    {
        const std::lock_guard lock(lifetime().mutex);
        lifetime().living = true;
    }
    qAddPostRoutine(applicationEnded);
}
Q_COREAPP_STARTUP_FUNCTION(applicationMade)

// Exceptions must not cross Qt's event loop.
void runReporting(const DispatchQueue::Work& work) {
    try {
        work();
    } catch (...) {
        reportUncaughtWorkFailure("main", std::current_exception());
    }
}

} // namespace

MainQueue& MainQueue::shared() {
    // Never destroyed: a worker thread that is not joined (a script's completion) may still post
    // to it, or be reading it, while the process exits.
    static MainQueue* const queue = new MainQueue;
    return *queue;
}

bool MainQueue::isMainThread() {
    if (QCoreApplication::instance() == nullptr) {
        const std::lock_guard lock(lifetime().mutex);
        if (lifetime().ended) {
            return false;
        }
    }
    return QThread::currentThread() == application().thread();
}

void MainQueue::async(Work work) {
    post(std::move(work));
}

bool MainQueue::post(Work work) {
    // Handed over through Qt's event queue, which the thread sanitizer does not see into: the
    // release and acquire on the work's own flag make what the poster did before visible to it as
    // happening before the work.
    struct Handed {
        Work work;
        std::atomic<bool> posted{false};
    };
    auto handed = std::make_shared<Handed>();
    handed->work = std::move(work);
    handed->posted.store(true, std::memory_order_release);
    // Held while posting, so the application cannot start its destruction in between.
    const std::lock_guard lock(lifetime().mutex);
    if (!lifetime().living) {
        if (lifetime().ended) {
            return false;
        }
        application();
    }
    QMetaObject::invokeMethod(
        &application(),
        [handed] {
            if (handed->posted.load(std::memory_order_acquire)) {
                runReporting(handed->work);
            }
        },
        Qt::QueuedConnection);
    return true;
}

void MainQueue::asyncAfter(std::chrono::milliseconds delay, Work work) {
    // The timer is started on the main thread, which has the event loop; the delay counts from now.
    const auto due = std::chrono::steady_clock::now() + delay;
    async([due, work = std::move(work)] {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
        QTimer::singleShot(std::max(left, std::chrono::milliseconds(0)), Qt::PreciseTimer, &application(),
                           [work] { runReporting(work); });
    });
}

void MainQueue::asyncAfter(std::chrono::milliseconds delay, const QObject* context, Work work) {
    asyncAfter(delay, [context = QPointer<const QObject>(context), work = std::move(work)] {
        if (!context.isNull()) {
            work();
        }
    });
}

void assertMainThread(SourceLocation caller) {
    const QCoreApplication* instance = QCoreApplication::instance();
    if (instance != nullptr && QThread::currentThread() != instance->thread()) {
        std::fprintf(stderr, "%s (%s:%u) must be called on the main thread\n", caller.function_name(),
                     caller.file_name(), static_cast<unsigned>(caller.line()));
        std::abort();
    }
}

void MainQueue::runAndWait(const std::function<void()>& work) {
    detail::postAndWait(
        [this](Work job) {
            if (!post(std::move(job))) {
                throw std::runtime_error("the application has ended: the main thread runs no more work");
            }
        },
        work);
}

} // namespace vestril::platform

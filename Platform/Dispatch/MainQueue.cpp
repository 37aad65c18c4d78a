#include "Platform/Dispatch/MainQueue.h"

#include "Platform/Dispatch/WorkFailure.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace vestril::platform {

namespace {

QCoreApplication& application() {
    QCoreApplication* instance = QCoreApplication::instance();
    if (instance == nullptr) {
        throw std::logic_error("the main queue needs a QCoreApplication");
    }
    return *instance;
}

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
    return QThread::currentThread() == application().thread();
}

void MainQueue::async(Work work) {
    QMetaObject::invokeMethod(
        &application(), [work = std::move(work)] { runReporting(work); }, Qt::QueuedConnection);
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
    detail::postAndWait([this](Work job) { async(std::move(job)); }, work);
}

} // namespace vestril::platform

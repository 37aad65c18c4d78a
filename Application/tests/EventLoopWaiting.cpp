/*
 * Waits by nesting event loops of about 20 ms and testing the condition between them, so timers,
 * queued calls and paints are delivered while a test waits.
 */
#include "Application/tests/EventLoopWaiting.h"

#include <QEventLoop>
#include <QTimer>

namespace vestril::app::test {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace vestril::app::test

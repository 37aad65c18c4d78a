/*
 * Polls a condition on the calling thread, turning the event loop between checks when an
 * application object exists.
 */
#include "Application/tests/MonitoringTestSupport.h"

#include <QCoreApplication>

#include <thread>

namespace vestril::app::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Checked before the deadline, so a condition that already holds succeeds even with a zero
    // timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace vestril::app::test

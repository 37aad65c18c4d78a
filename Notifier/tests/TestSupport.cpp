/*
 * Holds what the notifier tests of one process share: a Qt application made on first use, and a
 * D-Bus flag that is set once and never cleared.
 */
#include "Notifier/tests/TestSupport.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <string>

namespace vestril::notifier::test {

namespace {

bool usedDBus = false;

} // namespace

QCoreApplication& application() {
    // QCoreApplication keeps referring to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "VeskNotifierTests";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QCoreApplication(argc, argv);
    return *instance;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    application();
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // time-out.
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void noteDBusUse() {
    usedDBus = true;
}

bool dBusWasUsed() {
    return usedDBus;
}

} // namespace vestril::notifier::test

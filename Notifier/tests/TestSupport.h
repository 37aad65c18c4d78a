#pragma once

#include "Platform/tests/TestSupport.h"

#include "Notifier/ObservationError.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace vestril::notifier::test {

// The one application object of the test process; never destroyed, so no bus outlives it.
QCoreApplication& application();

// Turns the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Once a test has used D-Bus in this process, a forked child can no longer use it: the tests that fork
// need a process of their own (ctest runs every case alone).
void noteDBusUse();
bool dBusWasUsed();

// A folder of its own for one test, removed with it.
using platform::test::TemporaryFolder;

// Keeps what an observer's handler was called with, and on which thread.
template <typename Message> class Recorder {
public:
    std::function<void(const ObservationResult<Message>&)> handler() {
        return [this](const ObservationResult<Message>& result) {
            m_results.push_back(result);
            m_threads.push_back(QThread::currentThread());
        };
    }

    bool waitForCount(std::size_t count) {
        return waitUntil([&] { return m_results.size() >= count; });
    }

    const std::vector<ObservationResult<Message>>& results() const { return m_results; }
    const std::vector<QThread*>& threads() const { return m_threads; }

private:
    std::vector<ObservationResult<Message>> m_results;
    std::vector<QThread*> m_threads;
};

} // namespace vestril::notifier::test

/*
 * Carries a signal from the handler, where very little may be called, to ordinary code on the
 * event loop. The handler writes the signal's number as one byte into a pipe; a notifier on the
 * read end wakes the loop, which drains the pipe and passes each number to the given function. The
 * handler finds the pipe through one process-wide descriptor, so two watchers can't work side by
 * side.
 */
#include "Platform/Process/TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace vestril::platform {

namespace {

std::atomic<int> writeEnd{-1};
constexpr int watchedSignals[] = {SIGTERM, SIGINT};

// Only what is safe in a signal handler: one write of the signal's number.
extern "C" void forwardSignal(int signalNumber) {
    // The interrupted code may be about to read errno, which write can change.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    const int descriptor = writeEnd.load();
    if (descriptor >= 0) {
        [[maybe_unused]] const auto written = ::write(descriptor, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignalWatcher::TerminationSignalWatcher(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {
    // Non-blocking at both ends: the handler can't hang on a full pipe, and readSignals stops once
    // the pipe is empty.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("no pipe for the termination signals");
    }
    // Set before the handlers are installed, as a signal may arrive right after.
    writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readSignals(); });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < std::size(watchedSignals); ++index) {
        ::sigaction(watchedSignals[index], &action, &m_previous[index]);
    }
}

TerminationSignalWatcher::~TerminationSignalWatcher() {
    // The old handling returns before the pipe is closed, so later signals no longer go to its
    // descriptor.
    for (std::size_t index = 0; index < std::size(watchedSignals); ++index) {
        ::sigaction(watchedSignals[index], &m_previous[index], nullptr);
    }
    writeEnd = -1;
    m_notifier.reset();
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationSignalWatcher::readSignals() {
    unsigned char byte = 0;
    while (::read(m_pipe[0], &byte, 1) == 1) {
        if (m_handler) {
            m_handler(byte);
        }
    }
}

} // namespace vestril::platform

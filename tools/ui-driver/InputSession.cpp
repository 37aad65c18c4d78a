/*
 * Reads the descriptor whenever Qt reports it readable, cuts the bytes into lines and answers them
 * in order of arrival. Bytes gather in m_partialLine, whole lines move to m_pending, and answers
 * leave through m_output. The flags keep the answering loop from being entered twice and let the
 * end of input take effect only after the queued lines are answered.
 */
#include "tools/ui-driver/InputSession.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <unistd.h>

namespace vestril::uidriver {

InputSession::InputSession(Driver& driver, int descriptor, Output output)
    : m_driver(driver), m_descriptor(descriptor), m_output(std::move(output)),
      m_notifier(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read)) {
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { readAvailable(); });
}

InputSession::~InputSession() = default;

void InputSession::readAvailable() {
    std::array<char, 4096> buffer{};
    const ssize_t count = ::read(m_descriptor, buffer.data(), buffer.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    // Errors other than the two above are treated as the end of input. The notifier must be
    // switched off, since a descriptor at its end stays readable and would fire without pause.
    if (count <= 0) {
        m_notifier->setEnabled(false);
        m_inputEnded = true;
        // A last line without a line break is still a command.
        if (!m_partialLine.empty()) {
            m_pending.push_back(std::exchange(m_partialLine, {}));
        }
    } else {
        m_partialLine.append(buffer.data(), static_cast<std::size_t>(count));
        std::string::size_type end;
        // One read may hold several lines or part of one: "get a\nge" queues "get a" and keeps
        // "ge" for the next read.
        while ((end = m_partialLine.find('\n')) != std::string::npos) {
            m_pending.push_back(m_partialLine.substr(0, end));
            m_partialLine.erase(0, end + 1);
        }
    }
    answerPending();
}

void InputSession::answerPending() {
    // A command that runs the event loop can lead back here through readAvailable. The nested call
    // leaves its lines in the queue, and the outer loop picks them up.
    if (m_answering || m_finished) {
        return;
    }
    m_answering = true;
    while (!m_pending.empty() && !m_finished) {
        const std::string line = m_pending.front();
        m_pending.pop_front();
        m_output(answer(m_driver, line));
        if (m_driver.quitRequested()) {
            finish();
        }
    }
    m_answering = false;
    // Also covers an end of input noticed by a nested call, which returned early above.
    if (m_inputEnded) {
        finish();
    }
}

void InputSession::finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_notifier->setEnabled(false);
    QCoreApplication::exit(0);
}

} // namespace vestril::uidriver

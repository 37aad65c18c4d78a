/*
 * Carries command lines from a blocking reader thread to the main thread and writes the answers
 * back. The reader splits its input into lines and posts each through the inbox to the channel's
 * event loop, where it joins a queue. runNext takes one line at a time, and the reply to it
 * schedules the next. Everything except the inbox is touched on the channel's thread alone, so
 * only the inbox needs a lock.
 */
#include "tools/ui-driver/ControlChannel.h"

#include "Application/App/AppLifecycle.h"

#include <QPointer>

#include <array>
#include <cerrno>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace vestril::uidriver {

// What the reader thread shares with the channel: the channel while it lives.
struct ControlChannel::Inbox {
    std::mutex mutex;
    ControlChannel* channel = nullptr;

    // Called on the reader thread. The lock keeps the channel from being destroyed between the
    // null test and the queuing; the delivery itself runs later, without the lock.
    void post(std::function<void(ControlChannel&)> delivery) {
        std::lock_guard lock(mutex);
        if (channel == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            channel,
            [channel = QPointer<ControlChannel>(channel), delivery = std::move(delivery)] {
                if (channel) {
                    delivery(*channel);
                }
            },
            Qt::QueuedConnection);
    }
};

namespace {

// Any read error except an interruption counts as the end of the input. Deliveries are queued in
// order, so the end arrives after every line.
void readLines(int input, const std::shared_ptr<ControlChannel::Inbox>& inbox,
               void (*deliverLine)(ControlChannel&, std::string), void (*deliverEnd)(ControlChannel&)) {
    std::string partial;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t count = ::read(input, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        partial.append(buffer.data(), static_cast<std::size_t>(count));
        std::string::size_type end;
        // One read may hold several lines or part of one: "get a\nget" delivers "get a" and keeps
        // "get" until the next read completes it.
        while ((end = partial.find('\n')) != std::string::npos) {
            inbox->post([line = partial.substr(0, end), deliverLine](ControlChannel& channel) {
                deliverLine(channel, line);
            });
            partial.erase(0, end + 1);
        }
    }
    // A last line without a newline is still a command.
    if (!partial.empty()) {
        inbox->post([line = partial, deliverLine](ControlChannel& channel) { deliverLine(channel, line); });
    }
    inbox->post([deliverEnd](ControlChannel& channel) { deliverEnd(channel); });
}

} // namespace

ControlChannel::ControlChannel(Driver& driver, int input, int answers)
    : m_driver(driver), m_answers(answers), m_inbox(std::make_shared<Inbox>()) {
    m_inbox->channel = this;
    // Commands wait for the end of launching: launching queues its last step, so two turns of the
    // event loop from here come after it (or inside the fatal configuration alert, which never
    // returns).
    QMetaObject::invokeMethod(
        this,
        [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_ready = true;
                    runNext();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // Never joined: it sits in a read until the process ends.
    std::thread(
        readLines, input, m_inbox,
        [](ControlChannel& channel, std::string line) { channel.received(std::move(line)); },
        [](ControlChannel& channel) { channel.inputEnded(); })
        .detach();
}

// The detached reader keeps its own share of the inbox, so it can outlive the channel; once the
// pointer is null, its posts do nothing.
ControlChannel::~ControlChannel() {
    std::lock_guard lock(m_inbox->mutex);
    m_inbox->channel = nullptr;
}

void ControlChannel::received(std::string line) {
    m_pending.push_back(std::move(line));
    runNext();
}

void ControlChannel::inputEnded() {
    m_inputEnded = true;
    runNext();
}

// Called whenever something may have changed: readiness, a new line, the end of input or a
// finished command. m_running also stops a nested event loop inside a command from starting the
// next one.
void ControlChannel::runNext() {
    if (!m_ready || m_running) {
        return;
    }
    if (m_pending.empty()) {
        // Termination waits until the queued commands have run; clearing the flag makes the
        // request happen once.
        if (m_inputEnded) {
            m_inputEnded = false;
            app::AppLifecycle::terminateCurrent();
        }
        return;
    }
    m_running = true;
    const std::string line = m_pending.front();
    m_pending.pop_front();
    auto answered = std::make_shared<bool>(false);
    const Driver::Reply reply = [this, answered](const std::string& answer) {
        // The first answer wins; a second one would otherwise release the queue twice.
        if (std::exchange(*answered, true)) {
            return;
        }
        write(answer);
        // The next command on the next turn: what this one set off runs first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_running = false;
                runNext();
            },
            Qt::QueuedConnection);
    };
    // The driver gets the reply before the command runs, so that a command answering later can use
    // it; the text returned here is then ignored.
    m_driver.beginCommand(reply);
    const std::string text = answer(m_driver, line);
    if (!m_driver.answersLater()) {
        reply(text);
    }
}

void ControlChannel::write(const std::string& answer) const {
    const std::string line = oneLine(answer) + "\n";
    std::size_t written = 0;
    // A pipe may accept only part of a long answer, so writing resumes where the last call
    // stopped.
    while (written < line.size()) {
        const ssize_t count = ::write(m_answers, line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

} // namespace vestril::uidriver

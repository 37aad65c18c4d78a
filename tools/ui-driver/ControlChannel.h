#pragma once

#include "tools/ui-driver/UiDriver.h"

#include <QObject>

#include <deque>
#include <memory>
#include <string>

namespace vestril::uidriver {

// The driver's control channel. A thread of its own reads command lines from a descriptor
// (standard input) and hands each to the main thread, whose event loop also runs inside the
// application's modal dialogs. There the commands run one at a time, in order, one turn of the
// loop each, and each answer is written as one line to the answer descriptor. A command that
// answers later (wait) holds the next ones until it has answered; the application runs meanwhile.
// The end of the input is the system's termination request, as SIGTERM is.
class ControlChannel : public QObject {
public:
    ControlChannel(Driver& driver, int input, int answers);
    ~ControlChannel() override;
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    struct Inbox;

private:
    void received(std::string line);
    void inputEnded();
    void runNext();
    void write(const std::string& answer) const;

    Driver& m_driver;
    int m_answers;
    std::shared_ptr<Inbox> m_inbox;
    std::deque<std::string> m_pending;
    bool m_ready = false;
    bool m_running = false;
    bool m_inputEnded = false;
};

} // namespace vestril::uidriver

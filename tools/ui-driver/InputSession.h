#pragma once

#include "tools/ui-driver/UiDriver.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace vestril::uidriver {

// Reads command lines from a descriptor (standard input) on the event loop and answers each, in
// order, with one line on the output. A command that lets the event loop run (wait) holds the lines
// that arrive meanwhile until it has answered. Ends the event loop with status 0 after "quit" or at
// the end of the input.
class InputSession {
public:
    using Output = std::function<void(const std::string& line)>;

    InputSession(Driver& driver, int descriptor, Output output);
    ~InputSession();
    InputSession(const InputSession&) = delete;
    InputSession& operator=(const InputSession&) = delete;

private:
    void readAvailable();
    void answerPending();
    void finish();

    Driver& m_driver;
    int m_descriptor;
    Output m_output;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::string m_partialLine;
    std::deque<std::string> m_pending;
    bool m_answering = false;
    bool m_inputEnded = false;
    bool m_finished = false;
};

} // namespace vestril::uidriver

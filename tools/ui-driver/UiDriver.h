#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace vestril::uidriver {

// What a command answers when it cannot do what it was asked; the driver answers "error: " and
// the text, and goes on.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The log lines written since they were last taken, from any thread.
class LogLines {
public:
    virtual ~LogLines() = default;
    virtual std::vector<std::string> take() = 0;
};

// What the commands act on: the windows the driver shows, the log, and whether to stop.
class Driver {
public:
    explicit Driver(std::shared_ptr<LogLines> log) : m_log(std::move(log)) {}

    std::vector<std::string> takeLogLines() { return m_log ? m_log->take() : std::vector<std::string>{}; }

    // The window pictures are taken of: the visible window named "root", else the first visible
    // window; none when no window is shown.
    QWidget* mainWindow() const;

    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }

private:
    std::shared_ptr<LogLines> m_log;
    bool m_quitRequested = false;
};

// One command of the driver: its name, the help of its arguments, a summary, and what it does with
// the rest of the line (the arguments, leading blanks removed). It answers one line without its
// end, or throws CommandError.
struct Command {
    std::string_view name;
    std::string_view argumentsHelp;
    std::string_view summary;
    std::string (*run)(Driver& driver, const std::string& arguments);
};

// Every command, in the order the help shows them.
const std::vector<Command>& commands();

// The help text of the program.
std::string usage();

// The answer to one line of input: the command's answer, or "error: " and why. Never throws.
std::string answer(Driver& driver, const std::string& line);

// The first word of the text and the rest after the blanks that follow it.
std::pair<std::string, std::string> splitFirstWord(const std::string& text);

} // namespace vestril::uidriver

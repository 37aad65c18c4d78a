#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QObject;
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

// What the commands act on: the windows the application shows, the log, and the answer of the
// command under way.
class Driver {
public:
    using Reply = std::function<void(const std::string& answer)>;

    explicit Driver(std::shared_ptr<LogLines> log) : m_log(std::move(log)) {}

    std::vector<std::string> takeLogLines() { return m_log ? m_log->take() : std::vector<std::string>{}; }

    // The window pictures are taken of: the visible window named "main-window", else the first
    // visible window; none when no window is shown.
    QWidget* mainWindow() const;

    // Starts a command whose answer, unless it answers later, goes to the reply.
    void beginCommand(Reply reply) {
        m_reply = std::move(reply);
        m_answersLater = false;
    }
    // For a command that lets the application run before it answers (wait, relay): the reply it
    // calls once, on the main thread. The command's own answer is then dropped, and no other
    // command runs until the reply is given.
    Reply answerLater() {
        m_answersLater = true;
        return m_reply ? m_reply : [](const std::string&) {};
    }
    bool answersLater() const { return m_answersLater; }

private:
    std::shared_ptr<LogLines> m_log;
    Reply m_reply;
    bool m_answersLater = false;
};

// Runs the work on the main thread's next turn, after the answer of the command under way has
// gone: what a click or a key sets off (an alert's own event loop, the application's end) never
// runs inside the command, so it never holds back that answer or the next command.
void afterAnswer(QObject& context, std::function<void()> work);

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

// The answer to one line of input: the command's answer, or "error: " and why, on one line. Never
// throws. Empty when the command answers later.
std::string answer(Driver& driver, const std::string& line);

// The text on one line: its line breaks become blanks.
std::string oneLine(std::string text);

// The first word of the text and the rest after the blanks that follow it.
std::pair<std::string, std::string> splitFirstWord(const std::string& text);

} // namespace vestril::uidriver

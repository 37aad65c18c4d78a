/*
 * Carries out the operation a request names and turns its outcome into a ReplyBody. perform picks
 * the method by the type of the call. The methods that run commands first build a text for the log
 * and the error, then pass the work to CommandLineService with a completion that logs and replies
 * once the run has ended. The secret operations reply before they return, on the calling thread,
 * and log nothing here. stop has no reply handler at all.
 */
#include "Helper/Helper.h"

#include "Helper/CommandRunner.h"
#include "Helper/HelperError.h"
#include "Helper/HelperIdentity.h"
#include "Helper/HelperLog.h"
#include "Helper/SecretStore.h"
#include "ShellCommands/CommandLineService.h"

namespace vestril::helper {
namespace {

// An absolute path names one program, so which one runs does not depend on a search through PATH.
constexpr const char* serviceManagerProgram = "/usr/bin/systemctl";

// Every reply here passes this test, because calling an empty std::function throws
// std::bad_function_call.
void send(const ReplyHandler& reply, ReplyBody body) {
    if (reply) {
        reply(std::move(body));
    }
}

// Output past the limit ends the command; the client learns it under the command's own text.
const commander::OutputLimit outputLimit{maximumOutputSize, commandEndGrace};

ReplyBody bodyOf(const commander::CommandResult& result, const std::string& command) {
    if (result) {
        return {*result, std::nullopt};
    }
    // Only the limit is kept from the runner's error. The command in it becomes the text the
    // caller chose: the script's path for executeScript, the quoted processes for
    // executeProcesses.
    if (const auto* tooLarge = result.error().as<commander::CompletionError::OutputTooLarge>()) {
        return {std::nullopt, RemoteError::from(commander::CompletionError::outputTooLarge(
                                  command, tooLarge->maximumBytes))};
    }
    return {std::nullopt, RemoteError::from(result.error())};
}

// Logs the line once the run has ended, whatever its outcome, then replies.
commander::Completion loggingCompletion(std::shared_ptr<HelperLog> log, std::string line, std::string command,
                                        ReplyHandler reply) {
    // The completion owns all it uses, since it may run after the method that made it has
    // returned. It does not refer to the Helper.
    return [log = std::move(log), line = std::move(line), command = std::move(command),
            reply = std::move(reply)](commander::CommandResult result) {
        // The line goes out before the reply, so a client that has its answer can count on the log
        // having been given the line.
        log->write(line);
        send(reply, bodyOf(result, command));
    };
}

// The text goes in as it is: HelperLog::write escapes the whole line later.
std::string commandLine(const std::string& text) {
    return "Executed command `" + text + "`.";
}

// A word as a shell would need it to read it back as one argument.
std::string quotedWord(const std::string& word) {
    constexpr std::string_view plain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./=:,@%+";
    // An empty word must take the quoted path and become '', or it would vanish from the text and
    // the argument count would look wrong.
    if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (const char character : word) {
        // Nothing can be escaped within single quotes, so a quote closes the word, adds an escaped
        // quote and opens it again: it's becomes 'it'\''s'.
        quoted += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return quoted + "'";
}

// The processes as they run: each executable with its arguments, quoted where a word needs it, joined by
// bars.
std::string processesText(const commander::ProcessChain& processes) {
    // /bin/echo with the argument "a b", followed by /usr/bin/wc with -l, gives /bin/echo 'a b' |
    // /usr/bin/wc -l. A bar inside an argument comes out quoted, so it cannot be taken for a
    // separator. An empty text marks the first process reliably, because quotedWord returns at
    // least two quotes.
    std::string text;
    for (const commander::Process& process : processes) {
        text += (text.empty() ? "" : " | ") + quotedWord(process.executablePath);
        for (const std::string& argument : process.arguments) {
            text += ' ' + quotedWord(argument);
        }
    }
    return text;
}

} // namespace

// Unlike the Helper's own commands, this run has no output limit and no log line; the caller's
// completion has to report the outcome.
void CommanderRunner::run(std::string executablePath, std::vector<std::string> arguments,
                          commander::Completion completion) {
    commander::CommandLineService::execute(std::move(executablePath), std::move(arguments),
                                           std::move(completion));
}

Helper::Helper(std::shared_ptr<HelperLog> log, std::shared_ptr<SecretStore> secrets,
               std::shared_ptr<CommandRunner> serviceManager)
    : m_log(std::move(log)), m_secrets(std::move(secrets)), m_serviceManager(std::move(serviceManager)) {}

// The call is taken by value, so the visitor gets its alternatives as non-const references and can
// move the strings out. Just one overload runs, so the reply is moved at most once. std::visit
// needs an overload for each alternative: a new kind of call does not compile until it is handled
// here.
void Helper::perform(Call call, ReplyHandler reply) {
    struct Dispatcher {
        Helper& helper;
        ReplyHandler& reply;
        void operator()(ExecuteCommand& call) const {
            helper.executeCommand(std::move(call.executablePath), std::move(call.arguments),
                                  std::move(reply));
        }
        void operator()(ExecuteRawCommand& call) const {
            helper.executeRawCommand(std::move(call.rawCommand), std::move(reply));
        }
        void operator()(ExecuteProcesses& call) const {
            helper.executeProcesses(std::move(call.processes), std::move(call.displayText), std::move(reply));
        }
        void operator()(ExecuteScript& call) const {
            helper.executeScript(std::move(call.scriptPath), std::move(call.arguments), std::move(reply));
        }
        void operator()(KeychainSaveOrUpdate& call) const {
            helper.keychainSaveOrUpdate(call.value, call.title, call.description, reply);
        }
        void operator()(RetrieveItem& call) const { helper.retrieveItem(call.title, reply); }
        void operator()(Stop&) const { helper.stop(); }
    };
    std::visit(Dispatcher{*this, reply}, call);
}

void Helper::executeCommand(std::string executablePath, std::vector<std::string> arguments,
                            ReplyHandler reply) {
    // The executable, one blank and the arguments joined by blanks: no arguments leave a trailing blank.
    std::string text = executablePath + ' ';
    // /bin/ls with -l and /tmp gives "/bin/ls -l /tmp". This text serves the log and the error
    // alone; the runner gets the arguments as separate strings.
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        text += (index > 0 ? " " : "") + arguments[index];
    }
    auto completion = loggingCompletion(m_log, commandLine(text), text, std::move(reply));
    commander::CommandLineService::execute(std::move(executablePath), std::move(arguments),
                                           std::move(completion), outputLimit);
}

void Helper::executeRawCommand(std::string rawCommand, ReplyHandler reply) {
    auto completion = loggingCompletion(m_log, commandLine(rawCommand), rawCommand, std::move(reply));
    commander::CommandLineService::execute(rawCommand, std::move(completion), outputLimit);
}

void Helper::executeProcesses(commander::ProcessChain processes, std::string displayText,
                              ReplyHandler reply) {
    // What runs, never the display text alone: a filled-in value may read like more processes there.
    const std::string text = processesText(processes);
    // The display text appears in this line only. An error sent to the client carries the text of
    // the processes that ran.
    std::string line = "Executed command `" + text + "` (shown as `" + displayText + "`).";
    // The order in which these arguments are evaluated does not matter: the completion uses the
    // line and the text, both finished before the processes are moved.
    commander::CommandLineService::executeChain(
        std::move(processes), loggingCompletion(m_log, std::move(line), text, std::move(reply)), outputLimit);
}

void Helper::executeScript(std::string scriptPath, std::vector<std::string> arguments, ReplyHandler reply) {
    // The arguments are not logged.
    std::string line = "Executed script at '" + scriptPath + "'.";
    // The completion copies the path, so it must be built before the next call moves the path
    // away.
    auto completion = loggingCompletion(m_log, std::move(line), scriptPath, std::move(reply));
    commander::CommandLineService::executeScript(std::move(scriptPath), std::move(arguments),
                                                 std::move(completion), outputLimit);
}

void Helper::keychainSaveOrUpdate(const std::string& value, const std::string& title,
                                  const std::string& description, const ReplyHandler& reply) {
    const auto saved = m_secrets->saveOrUpdate(value, title, description);
    // A successful save answers with neither output nor error, which is how the client tells it
    // from a failure.
    send(reply, saved ? ReplyBody{} : ReplyBody{std::nullopt, RemoteError::from(saved.error())});
}

void Helper::retrieveItem(const std::string& title, const ReplyHandler& reply) {
    const auto value = m_secrets->readItem(title);
    // An item with an empty value still answers with an output, the empty string, and not with an
    // absent one.
    send(reply,
         value ? ReplyBody{*value, std::nullopt} : ReplyBody{std::nullopt, RemoteError::from(value.error())});
}

// Both units are named because a socket unit left active would make systemd start the service
// again at the next connection.
void Helper::stop() {
    const std::string unit(serviceUnitName);
    // Written before the request, since this process may be gone before the completion can log
    // anything.
    m_log->write("Unloading " + unit + " daemon");
    // Without waiting for the job: systemd stops this very process, and systemctl with it.
    m_serviceManager->run(serviceManagerProgram,
                          {"--no-block", "stop", std::string(socketUnitName), std::string(serviceUnitName)},
                          [log = m_log, unit](commander::CommandResult result) {
                              // With --no-block, success means that systemd has queued the stop
                              // jobs; the units may still be running at this point.
                              if (result) {
                                  log->write("Successfully unloaded Vestril Helper daemon " + unit);
                              } else {
                                  log->write("Unable to unload daemon at " + unit + ": " +
                                             result.error().description());
                              }
                          });
}

} // namespace vestril::helper

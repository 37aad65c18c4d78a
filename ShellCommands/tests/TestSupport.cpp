/*
 * Turns command runs that report through a completion into calls that return their result, and
 * builds the results that tests compare them with. Both run helpers pass a start function to
 * waitFor, which blocks on a future until the completion delivers or the time is up. The process
 * listing reads /proc, so a test can see which children are still there, zombies included.
 */
#include "TestSupport.h"

#include "ShellCommands/CommandLineService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace vestril::commander {

void PrintTo(const CompletionError& error, std::ostream* out) {
    *out << "CompletionError(code " << error.code() << ": " << error.description();
    if (const auto* failure = error.as<CompletionError::ProcessFailed>()) {
        *out << " output \"" << failure->output << "\"";
    }
    *out << ")";
}

void PrintTo(const CommandResult& result, std::ostream* out) {
    if (result) {
        *out << "output " << ::testing::PrintToString(*result);
    } else {
        PrintTo(result.error(), out);
    }
}

namespace test {

CommandResult succeeded(std::string output) {
    return output;
}

CommandResult failed(CompletionError error) {
    return failure(std::move(error));
}

CompletionError exited(std::string process, int status, std::string output) {
    return CompletionError::processFailed(std::move(process), {Termination::Kind::exited, status},
                                          std::move(output));
}

CommandResult waitFor(const std::function<void(Completion)>& start) {
    // Shared with the completion, because a run that outlasts the timeout may still complete after
    // this function has returned and needs a live promise to write to. The completion may run only
    // once: a second set_value throws.
    auto promise = std::make_shared<std::promise<CommandResult>>();
    std::future<CommandResult> future = promise->get_future();
    start([promise](CommandResult result) { promise->set_value(std::move(result)); });
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "the run did not complete within 30 s";
        // ADD_FAILURE does not stop the test, so the caller still needs some result to go on with.
        return failure(CompletionError::nilString());
    }
    return future.get();
}

CommandResult runRawCommand(const std::string& rawCommand) {
    return waitFor(
        [&](Completion completion) { CommandLineService::execute(rawCommand, std::move(completion)); });
}

CommandResult runExecutable(const std::string& path, const std::vector<std::string>& arguments) {
    return waitFor(
        [&](Completion completion) { CommandLineService::execute(path, arguments, std::move(completion)); });
}

std::vector<std::string> childrenOfThisProgram() {
    std::vector<std::string> children;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream statFile(entry.path() / "stat");
        std::string stat;
        // Entries that are no process have no such file, and a process may end between the listing
        // and the open. Both are skipped.
        if (!std::getline(statFile, stat)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos) {
            continue;
        }
        // For "412 (my (app)) S 77 1" this leaves " S 77 1", from which the state "S" and the
        // parent "77" are read.
        std::istringstream rest(stat.substr(nameEnd + 1));
        std::string state;
        std::string parent;
        rest >> state >> parent;
        if (parent == self) {
            children.push_back(entry.path().filename().string() + " " + state);
        }
    }
    return children;
}

} // namespace test
} // namespace vestril::commander

#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace vestril::commander {

// One child process as a run starts it. Standard error, environment and working directory are inherited
// from the running program; standard input too, except for a process that reads the one before it.
struct Process {
    // A path that contains "/" is executed as written; a bare name is looked up on the search path.
    std::string executablePath;
    std::vector<std::string> arguments;

    // How log lines and errors show the process: the executable path, one blank and the arguments joined
    // by single blanks (so a process without arguments ends in a blank).
    std::string description() const;

    bool operator==(const Process&) const = default;
};

// Processes joined by pipes: each one's standard output is the standard input of the next.
using ProcessChain = std::vector<Process>;

// A bound on what a run reads of its output. Once the output passes `maximumBytes`, every process of
// the run is asked to end (SIGTERM) and killed (SIGKILL) if it has not ended after `graceBeforeKill`;
// the run then fails as `CompletionError::OutputTooLarge`.
struct OutputLimit {
    std::size_t maximumBytes = 0;
    std::chrono::milliseconds graceBeforeKill{2000};
};

} // namespace vestril::commander

#pragma once

#include "ShellCommands/Completion.h"
#include "ShellCommands/Process.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::commander {

// Starts child processes and hands back what they print on standard output. No shell is involved: a
// command line is split into processes by the tokeniser, and programs are started directly.
//
// Every entry point returns at once and calls its completion exactly once. The completion is called on the
// caller's thread, before the entry point returns, when a command line yields no process; otherwise on a
// thread that the run starts for itself, after every process of the run has ended and been reaped. Never
// assume the main thread. Runs are independent of each other and may be started from any thread.
//
// A run fails when a process cannot be started, when the (last) process exits with a non-zero status or is
// killed by a signal, or when what it printed is not UTF-8. Standard error is never captured. With an
// output limit, a run that prints more is ended and fails (see `OutputLimit`).
class CommandLineService {
public:
    CommandLineService() = delete;

    // A command line, split into processes joined by pipes. Succeeds with the last process's output,
    // without white space and line ends at either end.
    static void execute(std::string_view rawCommand, Completion completion = {},
                        std::optional<OutputLimit> limit = std::nullopt);

    // One executable with its arguments. Succeeds with its output as printed.
    static void execute(std::string executablePath, std::vector<std::string> arguments,
                        Completion completion = {}, std::optional<OutputLimit> limit = std::nullopt);

    // A script run as "/usr/bin/env -- SCRIPT ARGUMENTS...". Succeeds with its output as printed. env
    // would read any path with "=" as an assignment: a bare name is looked up on the search path first
    // (one that is not found fails to launch at once, on the caller's thread), and a path with "="
    // is run without env.
    static void executeScript(std::string scriptPath, std::vector<std::string> arguments,
                              Completion completion = {}, std::optional<OutputLimit> limit = std::nullopt);

    // A chain already split into processes (see `processChain`), run and trimmed like a command line. An
    // empty chain fails at once, on the caller's thread, as a command line without processes.
    static void executeChain(ProcessChain chain, Completion completion = {},
                             std::optional<OutputLimit> limit = std::nullopt);
};

} // namespace vestril::commander

#pragma once

#include "ShellCommands/Completion.h"
#include "ShellCommands/Process.h"

#include <optional>

namespace vestril::commander {

enum class OutputForm {
    asPrinted,
    trimmed, // without white space and line ends at either end
};

// Runs the processes of a chain side by side, like a shell pipeline: each one's standard output feeds the
// next one's standard input while both run, and the last one's is read here as it comes. Blocks the
// calling thread until every process it started has ended and been reaped, so no zombie outlives a run.
// The last process decides the outcome: its exit status and signal count, those of earlier ones do not.
// When a process cannot be started, none after it is, and those before it are still waited for.
// With a limit, output past it ends the run (see `OutputLimit`).
CommandResult runChain(const ProcessChain& chain, OutputForm form,
                       std::optional<OutputLimit> limit = std::nullopt);

} // namespace vestril::commander

#pragma once

#include "Foundation/tests/TemporaryFolder.h"
#include "ShellCommands/Completion.h"

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace vestril::commander {

// Lets failed expectations show the case and its text, or the output.
void PrintTo(const CompletionError& error, std::ostream* out);
void PrintTo(const CommandResult& result, std::ostream* out);

namespace test {

CommandResult succeeded(std::string output);
CommandResult failed(CompletionError error);
CompletionError exited(std::string process, int status, std::string output);

// Starts a run through `start` and waits for its completion (failing the test after 30 s).
CommandResult waitFor(const std::function<void(Completion)>& start);

CommandResult runRawCommand(const std::string& rawCommand);
// Through the entry point for one executable.
CommandResult runExecutable(const std::string& path, const std::vector<std::string>& arguments);

using testsupport::TemporaryFolder;

// The processes whose parent is this test program, each as its pid and state letter ("Z" for a zombie).
std::vector<std::string> childrenOfThisProgram();

} // namespace test
} // namespace vestril::commander

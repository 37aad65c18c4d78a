#pragma once

#include "ShellCommands/CompletionError.h"

#include "Foundation/Result.h"

#include <functional>
#include <string>

namespace vestril::commander {

// What a run hands back: the text its (last) process printed on standard output, or why there is none.
using CommandResult = Result<std::string, CompletionError>;

// Called exactly once per run. An empty completion makes the run fire and forget.
using Completion = std::function<void(CommandResult)>;

} // namespace vestril::commander

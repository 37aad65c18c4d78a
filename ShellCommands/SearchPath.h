#pragma once

#include "Foundation/Result.h"

#include <string>
#include <string_view>

namespace vestril::commander {

// Used when the environment has no PATH.
inline constexpr std::string_view defaultSearchPath = "/usr/bin:/bin";

// The file a process will execute. A path that contains "/" is taken as written, so a program named by
// its path is never swapped for another of the same name. A bare name is looked up in the folders of the
// search path, in order, and names the first executable regular file found (an empty entry is the working
// folder). Fails with a system error number (ENOENT when nothing is found).
Result<std::string, int> executableFor(const std::string& path, std::string_view searchPath);

// The same with this process's PATH.
Result<std::string, int> executableFor(const std::string& path);

} // namespace vestril::commander

#pragma once

#include "Foundation/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace vestril::platform {

// Replaces the file with the bytes in one step: they go to a new file beside it, which then takes
// its name, so a reader sees the old contents or the new ones, never a part. The failure is a
// sentence naming the file and the cause.
Result<void, std::string> writeWholeFile(const std::filesystem::path& path, std::string_view bytes,
                                         mode_t mode = 0644);

} // namespace vestril::platform

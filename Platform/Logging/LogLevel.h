#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace vestril::platform {

// Lowest first.
enum class LogLevel { verbose, debug, info, warning, error };

inline constexpr std::size_t logLevelCount = 5;

constexpr std::size_t indexOf(LogLevel level) {
    return static_cast<std::size_t>(level);
}

// The word a line shows for each level, in the order of the levels.
using LevelWords = std::array<std::string, logLevelCount>;

} // namespace vestril::platform

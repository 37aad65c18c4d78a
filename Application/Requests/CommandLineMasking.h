#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// Where a process's arguments lie in its memory: the first byte and the byte after the last.
struct ArgumentArea {
    unsigned long long start = 0;
    unsigned long long end = 0;
};

// Fields 48 and 49 of a /proc stat line; none when the line does not give a non-empty area.
std::optional<ArgumentArea> argumentAreaOfStat(std::string_view line);

// The process's argument area (its arguments, each ended by a null byte) with the argument after
// every exact occurrence of one of the options replaced by as many "*" as it has bytes.
std::string maskedArguments(std::string_view area, const std::vector<std::string>& options);

// Masks those values in this process's own argument area, which the process list shows to every
// user, once the application has read them. False when the area could not be read or written.
bool maskProcessArguments(const std::vector<std::string>& options);

} // namespace vestril::app

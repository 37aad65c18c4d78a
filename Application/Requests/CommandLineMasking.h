#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// The process's argument area (its arguments, each ended by a null byte) with the argument after
// every exact occurrence of one of the options replaced by as many "*" as it has bytes.
std::string maskedArguments(std::string_view area, const std::vector<std::string>& options);

// Masks those values in this process's own argument area, which the process list shows to every
// user, once the application has read them. False when the area could not be read or written.
bool maskProcessArguments(const std::vector<std::string>& options);

} // namespace vestril::app

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vestril::config {

// Reads a text that is entirely a real number in the POSIX notation of the C library: decimal or
// hexadecimal, "inf", "infinity" and "nan" in any case; no surrounding white space.
std::optional<double> readConditionNumber(std::string_view text);

// The shortest text that reads back as the same number, with at least one decimal ("5.0");
// very small and very large magnitudes in exponent notation ("1e-05", "1e+20").
std::string conditionNumberText(double value);

} // namespace vestril::config

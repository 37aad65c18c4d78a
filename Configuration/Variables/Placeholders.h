#pragma once

#include "Configuration/Variables/Populatable.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {

class RegularExpression;

// Where one placeholder stands in a text: the byte offsets of its "$" and just past its "}".
struct PlaceholderRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const PlaceholderRange&, const PlaceholderRange&) = default;
};

// The placeholders of a text, left to right. From the start, each "${" followed by a run without
// "}" that ends at a "}" is one; scanning goes on after that "}". A "${" whose run reaches the end
// opens nothing, and nothing after it is a placeholder. "$", "{" and "}" are ASCII, so on UTF-8
// text the offsets never split a character.
std::vector<PlaceholderRange> findPlaceholders(std::string_view text);

// The names of the placeholders of a text, each once; "${}" gives the empty name.
std::set<std::string> placeholderNames(std::string_view text);

// A matched placeholder without its delimiters: a leading "${" dropped, then one trailing "}".
std::string stripPlaceholderDelimiters(std::string_view placeholder);

// "\$\{[^\}]*\}", compiled on first use and kept for the life of the process; the scanner above
// finds exactly its matches.
const RegularExpression& placeholderPattern();

// The longest text one filling may build. Values that refer to each other several times grow
// exponentially; beyond this the filling stops with std::length_error instead of exhausting
// the memory.
inline constexpr std::size_t maximumFilledLength = std::size_t{16} * 1024 * 1024;

// The text with every placeholder replaced by its variable's value, itself filled first. The
// result is not scanned again. Throws ExpressionError (undefined variable) for a name missing
// from the values, or for a name reached again while its own value is being filled; throws
// std::length_error past maximumFilledLength.
std::string fillPlaceholders(const std::string& text, const VariableValues& values);

} // namespace vestril::config

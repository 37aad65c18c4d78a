#pragma once

#include <string>
#include <string_view>

namespace vestril {

// True for well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code
// points above U+10FFFF.
bool isValidUtf8(std::string_view text);

// The text with every ill-formed sequence replaced by U+FFFD: each longest start of a well-formed
// sequence, or else each single byte, becomes one.
std::string withReplacementCharacters(std::string_view text);

} // namespace vestril

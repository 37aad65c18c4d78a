#pragma once

#include <string>
#include <string_view>

namespace vestril::app {

// Case conversions that do not depend on the user's language.
std::string upperCased(std::string_view text);
std::string lowerCased(std::string_view text);
// Whether the lower-cased text holds the lower-cased part; an empty part is held by nothing.
bool containsIgnoringCase(std::string_view text, std::string_view part);
bool equalsIgnoringCase(std::string_view lhs, std::string_view rhs);

} // namespace vestril::app

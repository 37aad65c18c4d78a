#pragma once

#include <string>

namespace vestril::config::test {

// The message of a value of the wrong type, as decoding errors show it.
inline const std::string wrongFormat = "The data couldn't be read because it isn't in the correct format.";

} // namespace vestril::config::test

#pragma once

#include <tl/expected.hpp>

#include <string>

namespace vestril::helper {

// The whole content of an open file, read from where it stands, or the errno of why it cannot be read.
tl::expected<std::string, int> readWhole(int descriptor);

} // namespace vestril::helper

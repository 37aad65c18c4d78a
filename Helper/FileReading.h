#pragma once

#include <tl/expected.hpp>

#include <string>

namespace vestril::helper {

// The whole content of a file, or the errno of why it cannot be read. Extra `open` flags may be given
// (O_NOFOLLOW, say).
tl::expected<std::string, int> readWholeFile(const std::string& path, int extraFlags = 0);

} // namespace vestril::helper

#pragma once

#include "Foundation/Result.h"

#include <string>

namespace vestril::helper {

// The whole content of an open file, read from where it stands, or the errno of why it cannot be read.
Result<std::string, int> readWhole(int descriptor);

} // namespace vestril::helper

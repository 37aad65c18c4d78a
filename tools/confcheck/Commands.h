#pragma once

#include "tools/confcheck/ConfCheck.h"

namespace vestril::confcheck {

// --url TEXT: the absolute text of the address that a configuration text becomes.
int runUrl(const Arguments& arguments, std::ostream& out, std::ostream& err);

} // namespace vestril::confcheck

#pragma once

#include "Configuration/Coding/ConfigurationError.h"

#include <ostream>

namespace vestril::config {

// Failed comparisons show the message rather than the bytes.
inline void PrintTo(const ConfigurationError& error, std::ostream* out) {
    *out << "ConfigurationError(case " << error.errorCase().index() << "): " << error.description();
}

} // namespace vestril::config

#pragma once

#include <string>

namespace vestril::config {

// The text of a real number in configuration messages: the shortest digits that read back as the
// same 64-bit value, a whole number keeps ".0", and magnitudes below 1e-4 or from 1e16 on take
// the exponent form with a signed two-digit exponent ("1e-05", "1e+16"). Also "nan", "inf", "-inf".
std::string realDescription(double value);

} // namespace vestril::config

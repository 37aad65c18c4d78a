#pragma once

namespace vestril::config {

// How an array-of-texts key reads its array: `customStringConvertible` accepts an array of
// integers, of reals or of texts and keeps each element as its text.
enum class ArrayCodingStrategy { customStringConvertible };

} // namespace vestril::config

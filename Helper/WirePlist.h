#pragma once

#include "Foundation/PlistValue.h"
#include "Foundation/Result.h"
#include "Helper/MessageError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vestril::helper {

// Helper messages and the secret store travel as binary property lists ("bplist00"), read and
// written by Foundation's reader and writer. These hold them to the kinds both ends use: Booleans,
// integers, texts, data, arrays and dictionaries.

// The bytes of a value, or why it cannot be written: a text or key with a null character (the
// format's library would cut it short) or a text that is not UTF-8.
Result<std::string, MessageError> toBinaryPropertyList(const PlistValue& value);

// The value of the bytes, or why it is none: other formats, malformed or hostile documents (cycles,
// unbounded nesting or sharing), texts with a null character and kinds outside those above.
Result<PlistValue, MessageError> fromBinaryPropertyList(std::string_view bytes);

// An unsigned integer as the 64 bits the writer puts on the wire, and back: ids and codes are
// unsigned at both ends.
PlistValue wireInteger(std::uint64_t number);
std::optional<std::uint64_t> wireInteger(const PlistValue& value);

} // namespace vestril::helper

#pragma once

#include "Foundation/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vestril::helper {

// A value of a helper message or of the secret store, as a binary property list holds it. Only the
// kinds these two need: no reals, no dates, and integers that are not negative.
struct WireValue {
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };
    struct Entry;
    using Array = std::vector<WireValue>;
    // Entries in their order; a key stands once.
    using Dictionary = std::vector<Entry>;

    std::variant<bool, std::uint64_t, std::string, Data, Array, Dictionary> value;

    template <typename T> const T* as() const { return std::get_if<T>(&value); }

    // The entry of a dictionary, or none when this is no dictionary or has no such key.
    const WireValue* find(std::string_view key) const;

    // Written out where the type is complete: containers of itself need it so.
    bool operator==(const WireValue& other) const;
};

struct WireValue::Entry {
    std::string key;
    WireValue value;
};

bool operator==(const WireValue::Entry& lhs, const WireValue::Entry& rhs);

// The binary property list ("bplist00") of a value, or why it cannot be written: a text or key with a
// null character (the format's library would cut it short) or a text that is not UTF-8.
Result<std::string, std::string> toBinaryPropertyList(const WireValue& value);

// The value of a binary property list, or why it is none: other formats, malformed or hostile
// documents (cycles, unbounded nesting or sharing), and kinds outside those above are refused.
Result<WireValue, std::string> fromBinaryPropertyList(std::string_view bytes);

} // namespace vestril::helper

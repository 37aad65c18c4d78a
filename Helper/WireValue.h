#pragma once

#include <tl/expected.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
    using Array = std::vector<WireValue>;
    using Dictionary = std::vector<std::pair<std::string, WireValue>>;

    std::variant<bool, std::uint64_t, std::string, Data, Array, Dictionary> value;

    template <typename T> const T* as() const { return std::get_if<T>(&value); }

    // The entry of a dictionary, or none when this is no dictionary or has no such key.
    const WireValue* find(std::string_view key) const;

    bool operator==(const WireValue&) const = default;
};

// The binary property list ("bplist00") of a value, or why it cannot be written (a text or key
// with a null character, which the format's library would cut short).
tl::expected<std::string, std::string> toBinaryPropertyList(const WireValue& value);

// The value of a binary property list, or why it is none: other formats, malformed or hostile
// documents (cycles, unbounded nesting or sharing), and kinds outside those above are refused.
tl::expected<WireValue, std::string> fromBinaryPropertyList(std::string_view bytes);

} // namespace vestril::helper

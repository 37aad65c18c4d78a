#pragma once

#include "Foundation/OrderedDictionary.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vestril {

// A property-list integer. Files hold signed 64-bit values and, rarely, unsigned ones above the
// signed range; both are kept exactly.
class PlistInteger {
public:
    constexpr PlistInteger() = default;
    static constexpr PlistInteger fromSigned(std::int64_t value) {
        return PlistInteger(static_cast<std::uint64_t>(value), false);
    }
    static constexpr PlistInteger fromUnsigned(std::uint64_t value) {
        return PlistInteger(value, value > static_cast<std::uint64_t>(INT64_MAX));
    }

    // The value when it fits a signed 64-bit integer.
    std::optional<std::int64_t> signedValue() const;
    // The value when it is not negative.
    std::optional<std::uint64_t> unsignedValue() const;
    double toDouble() const;
    // Plain decimal.
    std::string description() const;

    friend bool operator==(const PlistInteger&, const PlistInteger&) = default;

private:
    constexpr PlistInteger(std::uint64_t bits, bool isAboveSignedRange)
        : m_bits(bits), m_isAboveSignedRange(isAboveSignedRange) {}

    std::uint64_t m_bits = 0;
    bool m_isAboveSignedRange = false;
};

// A property-list date: seconds since 2001-01-01 00:00:00 UTC.
struct PlistDate {
    double secondsSinceReferenceDate = 0;

    static constexpr double referenceDateUnixSeconds = 978307200.0;
    double unixSeconds() const { return secondsSinceReferenceDate + referenceDateUnixSeconds; }
    // ISO 8601 in UTC, whole seconds: 2001-01-01T00:00:00Z.
    std::string description() const;

    friend bool operator==(const PlistDate&, const PlistDate&) = default;
};

// A property-list data value: a buffer of bytes.
struct PlistData {
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const PlistData&, const PlistData&) = default;
};

class PlistValue;

// A property-list dictionary: text keys, entries in the order of the file.
using PlistDictionary = OrderedDictionary<PlistValue>;

// An immutable property-list value. Copies share the same tree.
class PlistValue {
public:
    enum class Kind { dictionary, array, string, integer, real, boolean, date, data };

    // An empty dictionary.
    PlistValue();
    PlistValue(PlistDictionary dictionary);
    PlistValue(std::vector<PlistValue> array);
    PlistValue(std::string text);
    PlistValue(const char* text);
    PlistValue(PlistInteger integer);
    PlistValue(std::int64_t integer);
    PlistValue(int integer);
    PlistValue(double real);
    PlistValue(bool boolean);
    PlistValue(PlistDate date);
    PlistValue(PlistData data);

    Kind kind() const;

    // The value when it is of that kind, else null.
    const PlistDictionary* asDictionary() const;
    const std::vector<PlistValue>* asArray() const;
    const std::string* asString() const;
    const PlistInteger* asInteger() const;
    const double* asReal() const;
    const bool* asBoolean() const;
    const PlistDate* asDate() const;
    const PlistData* asData() const;

    // Deep equality; two NaN reals count as equal.
    friend bool operator==(const PlistValue& lhs, const PlistValue& rhs);

private:
    struct Storage;
    std::shared_ptr<const Storage> m_storage;
};

// The word for a kind of value in the decoder's messages: "string", "integer", "real", "bool",
// "date", "data", "dictionary", "array".
std::string_view plistKindDescription(PlistValue::Kind kind);

} // namespace vestril

/*
 * Builds and inspects immutable property-list values. Each constructor puts its argument into a
 * new shared Storage node; containers hold further values, so a tree is nodes pointing to nodes,
 * and copying a value copies one pointer. Readers ask kind() or try an accessor, which gives a
 * pointer into the node. Integers keep raw bits plus a flag that says how to read them, and dates
 * turn into text by calendar arithmetic alone.
 */
#include "Foundation/PlistValue.h"

#include "Foundation/SmallBlocks.h"

#include <cmath>
#include <cstdio>
#include <variant>

namespace vestril {

// kind() casts the index of the alternative held, so adding or moving one here without the same
// change to Kind would mislabel values with no compile error.
struct PlistValue::Storage {
    std::variant<PlistDictionary, std::vector<PlistValue>, std::string, PlistInteger, double, bool, PlistDate,
                 PlistData>
        value;
};

namespace {

// A tree is made and released node by node: its nodes are small blocks, not one heap block each.
// Most trees are released soon (a configuration's once it is decoded).
template <class Storage> std::shared_ptr<const Storage> makeStorage(Storage&& storage) {
    // Storage arrives as a deduced template parameter because PlistValue::Storage is private and a
    // free function cannot name it. Callers must pass a temporary: an lvalue would deduce a
    // reference type.
    return makeSharedOfSmallBlocks<Storage, SmallBlockUse::passing>(std::move(storage));
}

} // namespace

std::optional<std::int64_t> PlistInteger::signedValue() const {
    if (m_isAboveSignedRange) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(m_bits);
}

std::optional<std::uint64_t> PlistInteger::unsignedValue() const {
    // The bits alone are ambiguous: all ones means -1 without the flag and 18446744073709551615
    // with it. The sign is therefore tested only when the flag is clear.
    if (!m_isAboveSignedRange && static_cast<std::int64_t>(m_bits) < 0) {
        return std::nullopt;
    }
    return m_bits;
}

// Magnitudes above 2^53 may be rounded, as a double has 53 significant bits.
double PlistInteger::toDouble() const {
    return m_isAboveSignedRange ? static_cast<double>(m_bits)
                                : static_cast<double>(static_cast<std::int64_t>(m_bits));
}

std::string PlistInteger::description() const {
    return m_isAboveSignedRange ? std::to_string(m_bits) : std::to_string(static_cast<std::int64_t>(m_bits));
}

std::string PlistDate::description() const {
    // This must precede the cast below, since converting NaN or a double beyond the 64-bit range
    // is undefined. The limit is about 3.2 million years either way.
    if (!std::isfinite(secondsSinceReferenceDate) || std::fabs(secondsSinceReferenceDate) > 1e14) {
        return "invalid date";
    }
    // Rounds down rather than toward zero, so half a second before 1970 becomes -1 and prints as
    // 1969-12-31T23:59:59Z.
    const auto unix = static_cast<std::int64_t>(std::floor(unixSeconds()));
    std::int64_t days = unix / 86400;
    std::int64_t secondOfDay = unix % 86400;
    // Division truncates toward zero: -1 gives day 0 and second -1, corrected here to day -1 and
    // second 86399.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        days -= 1;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    const std::int64_t shifted = days + 719468;
    // Years are counted from 1 March, which puts the leap day last, in eras of 400 years or 146097
    // days. For 2001-01-01, days is 11323 and shifted 730791, giving era 5, dayOfEra 306,
    // yearOfEra 0, monthIndex 10, day 1 and month 1; January and February then add one to the
    // year, 2000 + 1.
    const std::int64_t era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const std::int64_t dayOfEra = shifted - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(year), static_cast<long long>(month), static_cast<long long>(day),
                  static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                  static_cast<long long>(secondOfDay % 60));
    return buffer;
}

// Every constructor fills m_storage, so the accessors dereference it unchecked. A moved-from value
// holds null and must be assigned again before it is queried.
PlistValue::PlistValue() : PlistValue(PlistDictionary()) {}
PlistValue::PlistValue(PlistDictionary dictionary) : m_storage(makeStorage(Storage{std::move(dictionary)})) {}
PlistValue::PlistValue(std::vector<PlistValue> array) : m_storage(makeStorage(Storage{std::move(array)})) {}
PlistValue::PlistValue(std::string text) : m_storage(makeStorage(Storage{std::move(text)})) {}
// Without this overload a string literal would convert to bool rather than to std::string. The
// pointer must not be null.
PlistValue::PlistValue(const char* text) : PlistValue(std::string(text)) {}
PlistValue::PlistValue(PlistInteger integer) : m_storage(makeStorage(Storage{integer})) {}
PlistValue::PlistValue(std::int64_t integer) : PlistValue(PlistInteger::fromSigned(integer)) {}
// Without this overload a plain int would be ambiguous between the 64-bit, double and bool
// constructors.
PlistValue::PlistValue(int integer) : PlistValue(PlistInteger::fromSigned(integer)) {}
PlistValue::PlistValue(double real) : m_storage(makeStorage(Storage{real})) {}
PlistValue::PlistValue(bool boolean) : m_storage(makeStorage(Storage{boolean})) {}
PlistValue::PlistValue(PlistDate date) : m_storage(makeStorage(Storage{date})) {}
PlistValue::PlistValue(PlistData data) : m_storage(makeStorage(Storage{std::move(data)})) {}

PlistValue::Kind PlistValue::kind() const {
    // The variant's alternatives follow the order of Kind.
    return static_cast<Kind>(m_storage->value.index());
}

// The pointer, like those of the other accessors, stays valid as long as some copy of the value
// keeps the node alive.
const PlistDictionary* PlistValue::asDictionary() const {
    return std::get_if<PlistDictionary>(&m_storage->value);
}
const std::vector<PlistValue>* PlistValue::asArray() const {
    return std::get_if<std::vector<PlistValue>>(&m_storage->value);
}
const std::string* PlistValue::asString() const {
    return std::get_if<std::string>(&m_storage->value);
}
const PlistInteger* PlistValue::asInteger() const {
    return std::get_if<PlistInteger>(&m_storage->value);
}
const double* PlistValue::asReal() const {
    return std::get_if<double>(&m_storage->value);
}
const bool* PlistValue::asBoolean() const {
    return std::get_if<bool>(&m_storage->value);
}
const PlistDate* PlistValue::asDate() const {
    return std::get_if<PlistDate>(&m_storage->value);
}
const PlistData* PlistValue::asData() const {
    return std::get_if<PlistData>(&m_storage->value);
}

// Nodes of different kinds are unequal, so integer 1 differs from real 1.0. NaN needs its own test
// because it compares unequal to itself, which would make a tree differ from a separately built
// twin.
bool operator==(const PlistValue& lhs, const PlistValue& rhs) {
    if (lhs.m_storage == rhs.m_storage) {
        return true;
    }
    const double* left = lhs.asReal();
    const double* right = rhs.asReal();
    if (left && right && std::isnan(*left) && std::isnan(*right)) {
        return true;
    }
    return lhs.m_storage->value == rhs.m_storage->value;
}

std::string_view plistKindDescription(PlistValue::Kind kind) {
    switch (kind) {
    case PlistValue::Kind::dictionary:
        return "dictionary";
    case PlistValue::Kind::array:
        return "array";
    case PlistValue::Kind::string:
        return "string";
    case PlistValue::Kind::integer:
        return "integer";
    case PlistValue::Kind::real:
        return "real";
    case PlistValue::Kind::boolean:
        return "bool";
    case PlistValue::Kind::date:
        return "date";
    case PlistValue::Kind::data:
        return "data";
    }
    return "value";
}

} // namespace vestril

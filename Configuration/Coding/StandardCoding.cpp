/*
 * Reads plain values out of the property-list tree and holds the shared, non-template parts of the
 * list, enumeration and integer coding. Simple types go through one helper that either copies the
 * value of the right kind or throws a type mismatch. The templates in the header call the `detail`
 * functions, which work on untyped pointers and indices, so they need not be repeated for each
 * type.
 */
#include "Configuration/Coding/StandardCoding.h"

#include "Configuration/Coding/ConfigurationUrl.h"
#include "Configuration/Coding/RealDescription.h"

#include <cmath>

namespace vestril::config {

namespace detail {

namespace {

// Powers of two are exact as doubles. The largest 64-bit integers are not and would round up to
// these very values, hence the exclusive upper bounds below.
constexpr double twoToThe63 = 9223372036854775808.0;
constexpr double twoToThe64 = 18446744073709551616.0;

} // namespace

std::optional<std::int64_t> integralValue(double real) {
    // The checks come before the cast because converting an out-of-range double is undefined. The
    // range is lopsided: -2^63 is accepted, 2^63 is not. Infinity equals its own truncation, so
    // the whole-number test alone would not stop it.
    if (!std::isfinite(real) || std::trunc(real) != real || real < -twoToThe63 || real >= twoToThe63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(real);
}

std::optional<std::uint64_t> unsignedIntegralValue(double real) {
    // Negative zero is not less than 0, so it passes and becomes 0.
    if (!std::isfinite(real) || std::trunc(real) != real || real < 0 || real >= twoToThe64) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(real);
}

// `elements` must point to the very list type that both callbacks cast it back to. If an element
// fails to decode, the exception leaves through this loop and the caller's partly filled list is
// dropped.
void decodeElements(const Decoder& decoder, void* elements,
                    void (*reserve)(void* elements, std::size_t count),
                    void (*append)(const Decoder& decoder, void* elements)) {
    UnkeyedDecodingContainer container = decoder.unkeyedContainer();
    reserve(elements, container.count());
    while (!container.isAtEnd()) {
        append(container.nextDecoder(), elements);
    }
}

std::size_t decodeEnumCase(const Decoder& decoder, const std::string_view* rawTexts, std::size_t count,
                           std::string_view enumName) {
    // A value that is not a text fails here as a type mismatch; a text that names no case fails
    // below as corrupted data.
    const std::string text = Coding<std::string>::decode(decoder);
    for (std::size_t index = 0; index < count; ++index) {
        // The match is exact, case included, and the first of equal texts wins. The caller uses
        // the index on its table of cases, so both must be in the same order.
        if (rawTexts[index] == text) {
            return index;
        }
    }
    throw DecodingFailure::dataCorrupted(decoder.codingPath(), "Cannot initialize " + std::string(enumName) +
                                                                   " from invalid String value " + text);
}

void throwDoesNotFit(const Decoder& decoder, const std::string& number, const std::string& typeText) {
    throw DecodingFailure::dataCorrupted(decoder.codingPath(), "Property list number <" + number +
                                                                   "> does not fit in " + typeText + ".");
}

} // namespace detail

namespace {

// The value when it is of the one kind the type accepts.
template <class T>
T valueOfKind(const Decoder& decoder, const T* (PlistValue::*accessor)() const, const char* typeText) {
    // The accessor yields null for a value of another kind, which leads to the mismatch below.
    if (const T* value = (decoder.value().*accessor)()) {
        return *value;
    }
    throw DecodingFailure::typeMismatch(typeText, decoder.value(), decoder.codingPath());
}

} // namespace

std::string Coding<std::string>::decode(const Decoder& decoder) {
    return valueOfKind(decoder, &PlistValue::asString, "string");
}

bool Coding<bool>::decode(const Decoder& decoder) {
    return valueOfKind(decoder, &PlistValue::asBoolean, "bool");
}

double Coding<double>::decode(const Decoder& decoder) {
    // Integers are tried first, so 3 reads as 3.0; beyond 2^53 not every integer has an exact
    // double. Other kinds fall through to the helper, whose failure names the real type.
    if (const PlistInteger* integer = decoder.value().asInteger()) {
        return integer->toDouble();
    }
    return valueOfKind(decoder, &PlistValue::asReal, "real (number)");
}

PlistDate Coding<PlistDate>::decode(const Decoder& decoder) {
    return valueOfKind(decoder, &PlistValue::asDate, "date");
}

PlistData Coding<PlistData>::decode(const Decoder& decoder) {
    return valueOfKind(decoder, &PlistValue::asData, "data");
}

Url Coding<Url>::decode(const Decoder& decoder) {
    return urlFromConfigurationText(Coding<std::string>::decode(decoder));
}

} // namespace vestril::config

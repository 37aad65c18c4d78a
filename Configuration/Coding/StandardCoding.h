#pragma once

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/ConfigurationEnum.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/DecodingFailure.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Coding/RealDescription.h"
#include "Configuration/Coding/ValueShape.h"
#include "Foundation/OrderedDictionary.h"
#include "Foundation/PlistValue.h"
#include "Foundation/Url.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The coding of the value types that the configuration holds. What each accepts:
// a text only a <string>; an integer an <integer>, or a <real> with an integral value in range;
// a real a <real> or an <integer>; a Boolean only <true/> or <false/>; an address a <string>.

namespace vestril::config {

namespace detail {

// The integer a real stands for, when it is whole and within the range.
std::optional<std::int64_t> integralValue(double real);
std::optional<std::uint64_t> unsignedIntegralValue(double real);

[[noreturn]] void throwDoesNotFit(const Decoder& decoder, const std::string& number,
                                  const std::string& typeText);

} // namespace detail

// Whether a value of this kind can be read as T at all (a necessary condition only): a reader
// that tries several types in turn skips those that cannot fit without a failed decoding.
template <class T> bool kindMayDecodeAs(const PlistValue& value) {
    using Kind = PlistValue::Kind;
    const Kind kind = value.kind();
    if constexpr (std::is_same_v<T, std::string>) {
        return kind == Kind::string;
    } else if constexpr (std::is_same_v<T, bool>) {
        return kind == Kind::boolean;
    } else if constexpr (std::is_integral_v<T>) {
        // A real only when whole and in range, so that a reader trying an integer first does not
        // fail on every fraction.
        if (const double* real = value.asReal()) {
            const auto whole = detail::integralValue(*real);
            const auto unsignedWhole = detail::unsignedIntegralValue(*real);
            return (whole && std::in_range<T>(*whole)) || (unsignedWhole && std::in_range<T>(*unsignedWhole));
        }
        return kind == Kind::integer;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return kind == Kind::integer || kind == Kind::real;
    } else if constexpr (isList<T>) {
        const std::vector<PlistValue>* elements = value.asArray();
        return elements && std::all_of(elements->begin(), elements->end(), [](const PlistValue& element) {
                   return kindMayDecodeAs<ElementOf<T>>(element);
               });
    } else if constexpr (isDictionary<T>) {
        return kind == Kind::dictionary;
    } else {
        return true;
    }
}

template <> struct Coding<std::string> {
    static std::string decode(const Decoder& decoder);
    static PlistValue encode(const std::string& value, const Encoder&) { return PlistValue(value); }
};

template <> struct Coding<bool> {
    static bool decode(const Decoder& decoder);
    static PlistValue encode(bool value, const Encoder&) { return PlistValue(value); }
};

template <> struct Coding<double> {
    static double decode(const Decoder& decoder);
    static PlistValue encode(double value, const Encoder&) { return PlistValue(value); }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Coding<T> {
    static T decode(const Decoder& decoder) {
        const PlistValue& value = decoder.value();
        if (const PlistInteger* integer = value.asInteger()) {
            if (const auto number = integer->signedValue(); number && std::in_range<T>(*number)) {
                return static_cast<T>(*number);
            }
            if (const auto number = integer->unsignedValue(); number && std::in_range<T>(*number)) {
                return static_cast<T>(*number);
            }
            detail::throwDoesNotFit(decoder, integer->description(), plistTypeDescription<T>());
        }
        if (const double* real = value.asReal()) {
            if (const auto number = detail::integralValue(*real); number && std::in_range<T>(*number)) {
                return static_cast<T>(*number);
            }
            if (const auto number = detail::unsignedIntegralValue(*real);
                number && std::in_range<T>(*number)) {
                return static_cast<T>(*number);
            }
            detail::throwDoesNotFit(decoder, realDescription(*real), plistTypeDescription<T>());
        }
        throw DecodingFailure::typeMismatch(plistTypeDescription<T>(), value, decoder.codingPath());
    }

    static PlistValue encode(T value, const Encoder&) {
        if constexpr (std::is_signed_v<T>) {
            return PlistValue(PlistInteger::fromSigned(static_cast<std::int64_t>(value)));
        } else {
            return PlistValue(PlistInteger::fromUnsigned(static_cast<std::uint64_t>(value)));
        }
    }
};

template <> struct Coding<PlistDate> {
    static PlistDate decode(const Decoder& decoder);
    static PlistValue encode(const PlistDate& value, const Encoder&) { return PlistValue(value); }
};

template <> struct Coding<PlistData> {
    static PlistData decode(const Decoder& decoder);
    static PlistValue encode(const PlistData& value, const Encoder&) { return PlistValue(value); }
};

// Any value, as it stands in the tree.
template <> struct Coding<PlistValue> {
    static PlistValue decode(const Decoder& decoder) { return decoder.value(); }
    static PlistValue encode(const PlistValue& value, const Encoder&) { return value; }
};

// An address is written as a text; reading it never fails once the text is read.
template <> struct Coding<Url> {
    static Url decode(const Decoder& decoder);
    static PlistValue encode(const Url& value, const Encoder&) { return PlistValue(value.absoluteString()); }
};

namespace detail {

// The raw texts of an enumeration's cases, in order.
template <ConfigurationEnum E> constexpr auto enumRawTexts() {
    std::array<std::string_view, ConfigurationEnumTraits<E>::cases.size()> texts{};
    for (std::size_t index = 0; index < texts.size(); ++index) {
        texts[index] = ConfigurationEnumTraits<E>::cases[index].rawText;
    }
    return texts;
}
template <ConfigurationEnum E> inline constexpr auto enumRawTextsOf = enumRawTexts<E>();

// The index of the case whose raw text the decoder's text is, compiled once for every enumeration:
// a failure names the enumeration.
[[gnu::hot]] std::size_t decodeEnumCase(const Decoder& decoder, const std::string_view* rawTexts,
                                        std::size_t count, std::string_view enumName);

} // namespace detail

template <ConfigurationEnum E> struct Coding<E> {
    static E decode(const Decoder& decoder) {
        constexpr const auto& texts = detail::enumRawTextsOf<E>;
        return ConfigurationEnumTraits<E>::cases[detail::decodeEnumCase(decoder, texts.data(), texts.size(),
                                                                        ConfigurationEnumTraits<E>::name)]
            .value;
    }
    static PlistValue encode(E value, const Encoder&) { return PlistValue(std::string(rawText(value))); }
};

// A present value is never absent in a property list; an absent one cannot be written on its
// own (keyed containers leave its key out).
template <class T> struct Coding<std::optional<T>> {
    static std::optional<T> decode(const Decoder& decoder) { return Coding<T>::decode(decoder); }
    static PlistValue encode(const std::optional<T>& value, const Encoder& encoder) {
        if (!value) {
            throw EncodingFailure(encoder.codingPath(), "an absent value has no property-list form");
        }
        return Coding<T>::encode(*value, encoder);
    }
};

namespace detail {

// The walk of a list's elements, compiled once for every element type: `reserve` makes room in
// `elements` for the count, `append` decodes one element and adds it.
[[gnu::hot]] void decodeElements(const Decoder& decoder, void* elements,
                                 void (*reserve)(void* elements, std::size_t count),
                                 void (*append)(const Decoder& decoder, void* elements));

} // namespace detail

template <class T> struct Coding<std::vector<T>> {
    static std::vector<T> decode(const Decoder& decoder) {
        std::vector<T> elements;
        detail::decodeElements(
            decoder, &elements,
            [](void* list, std::size_t count) { static_cast<std::vector<T>*>(list)->reserve(count); },
            [](const Decoder& element, void* list) {
                static_cast<std::vector<T>*>(list)->push_back(Coding<T>::decode(element));
            });
        return elements;
    }
    static PlistValue encode(const std::vector<T>& elements, const Encoder& encoder) {
        UnkeyedEncodingContainer container(encoder.codingPath());
        for (const auto& element : elements) {
            container.encode(element);
        }
        return container.value();
    }
};

namespace detail {

template <class Dictionary, class V, class Insert>
Dictionary decodeDictionary(const Decoder& decoder, Insert insert) {
    const KeyedDecodingContainer container = decoder.keyedContainer();
    Dictionary dictionary;
    for (const auto& key : container.allKeys()) {
        insert(dictionary, key.stringValue(), container.decode<V>(key));
    }
    return dictionary;
}

template <class Dictionary>
PlistValue encodeDictionary(const Dictionary& dictionary, const Encoder& encoder) {
    KeyedEncodingContainer container(encoder.codingPath());
    for (const auto& [key, value] : dictionary) {
        container.encode(value, ConfigCodingKey(key));
    }
    return container.value();
}

} // namespace detail

template <class V> struct Coding<std::map<std::string, V>> {
    static std::map<std::string, V> decode(const Decoder& decoder) {
        return detail::decodeDictionary<std::map<std::string, V>, V>(
            decoder, [](auto& dictionary, const std::string& key, V value) {
                dictionary.insert_or_assign(key, std::move(value));
            });
    }
    static PlistValue encode(const std::map<std::string, V>& dictionary, const Encoder& encoder) {
        return detail::encodeDictionary(dictionary, encoder);
    }
};

template <class V> struct Coding<OrderedDictionary<V>> {
    static OrderedDictionary<V> decode(const Decoder& decoder) {
        return detail::decodeDictionary<OrderedDictionary<V>, V>(
            decoder, [](auto& dictionary, const std::string& key, V value) {
                dictionary.insertOrAssign(key, std::move(value));
            });
    }
    static PlistValue encode(const OrderedDictionary<V>& dictionary, const Encoder& encoder) {
        return detail::encodeDictionary(dictionary, encoder);
    }
};

} // namespace vestril::config

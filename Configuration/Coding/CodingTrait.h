#pragma once

#include "Foundation/PlistValue.h"

namespace vestril::config {

class Decoder;
class Encoder;

// How a value type is read from and written to a property-list value:
//   static T decode(const Decoder& decoder);
//   static PlistValue encode(const T& value, const Encoder& encoder);
// By default the type provides both as static members; StandardCoding.h specialises the trait for
// texts, numbers, Booleans, dates, data, addresses, enumerations of texts, optionals, arrays and
// dictionaries. Failures are a DecodingFailure, or a ConfigurationError raised by an item.
template <class T> struct Coding {
    static T decode(const Decoder& decoder) { return T::decode(decoder); }
    static PlistValue encode(const T& value, const Encoder& encoder) { return T::encode(value, encoder); }
};

} // namespace vestril::config

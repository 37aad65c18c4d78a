/*
 * Compiles patterns and moves them in and out of property lists. Decoding reads a text, compiles
 * it and turns a failure into a configuration error at the value's path; encoding writes the
 * pattern text back.
 */
#include "Configuration/Coding/RegularExpression.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Foundation/Utf8.h"

#include <utility>

namespace vestril::config {

std::optional<RegularExpression> RegularExpression::compile(std::string_view pattern) {
    // Tested first, so text that is not valid UTF-8 is turned down before it reaches the regex
    // compiler.
    if (!isValidUtf8(pattern))
        return std::nullopt;
    if (auto regex = Regex::compile(pattern))
        return RegularExpression(std::move(*regex));
    return std::nullopt;
}

RegularExpression Coding<RegularExpression>::decode(const Decoder& decoder) {
    const SingleValueDecodingContainer container = decoder.singleValueContainer();
    // Kept in a local of its own, because the error needs the pattern after compilation has
    // failed.
    std::string pattern = container.decode<std::string>();
    if (auto expression = RegularExpression::compile(pattern))
        return std::move(*expression);
    // What the compiler says is dropped: the message names the pattern and its place.
    throw ConfigurationError::invalidRegex(std::move(pattern), container.codingPathText());
}

PlistValue Coding<RegularExpression>::encode(const RegularExpression& value, const Encoder& encoder) {
    // Takes over the encoder's path, so that a failure would name this value's place.
    SingleValueEncodingContainer container(encoder.codingPath());
    container.encode(value.pattern());
    return container.value();
}

} // namespace vestril::config

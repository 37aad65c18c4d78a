#pragma once

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/PlistType.h"
#include "Foundation/PlistValue.h"
#include "Foundation/Regex.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vestril::config {

class Decoder;
class Encoder;

// A regular expression of the configuration, in ICU syntax, compiled once with no options so
// that a bad pattern is found while the file is decoded, never when the expression is used.
// Immutable; copies share the compiled expression, which any thread may read.
class RegularExpression {
public:
    // Nothing when the text is no pattern (a text that is not UTF-8 is none either).
    static std::optional<RegularExpression> compile(std::string_view pattern);

    // The pattern exactly as it was written.
    const std::string& pattern() const { return m_regex.pattern(); }
    const Regex& regex() const { return m_regex; }

    static std::string plistTypeDescription() { return std::string(regularExpressionTypeDescription); }

    // Equal patterns make equal expressions; different patterns never do, whatever they match.
    friend bool operator==(const RegularExpression& lhs, const RegularExpression& rhs) {
        return lhs.pattern() == rhs.pattern();
    }

private:
    explicit RegularExpression(Regex regex) : m_regex(std::move(regex)) {}

    Regex m_regex;
};

// Read from a single text; a pattern that does not compile fails with `invalidRegex` at the
// path of the value. Written back as its pattern text.
template <> struct Coding<RegularExpression> {
    static RegularExpression decode(const Decoder& decoder);
    static PlistValue encode(const RegularExpression& value, const Encoder& encoder);
};

} // namespace vestril::config

#include "Configuration/Coding/RegularExpression.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Foundation/Utf8.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <climits>
#include <utility>

namespace vestril::config {

// The compiled expression with its pattern kept as UTF-8, so that reading it back needs no
// conversion and gives the bytes that were written.
struct RegularExpression::Compiled {
    std::string pattern;
    std::unique_ptr<icu::RegexPattern> expression;
};

RegularExpression::RegularExpression(std::shared_ptr<const Compiled> compiled)
    : m_compiled(std::move(compiled)) {}

std::optional<RegularExpression> RegularExpression::compile(std::string_view pattern) {
    if (pattern.size() > static_cast<std::size_t>(INT32_MAX) || !isValidUtf8(pattern))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> expression(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        0, parseError, status));
    if (U_FAILURE(status) || !expression)
        return std::nullopt;
    return RegularExpression(
        std::make_shared<const Compiled>(Compiled{std::string(pattern), std::move(expression)}));
}

const std::string& RegularExpression::pattern() const {
    return m_compiled->pattern;
}

const icu::RegexPattern& RegularExpression::compiled() const {
    return *m_compiled->expression;
}

RegularExpression Coding<RegularExpression>::decode(const Decoder& decoder) {
    const SingleValueDecodingContainer container = decoder.singleValueContainer();
    std::string pattern = container.decode<std::string>();
    if (auto expression = RegularExpression::compile(pattern))
        return std::move(*expression);
    // What the compiler says is dropped: the message names the pattern and its place.
    throw ConfigurationError::invalidRegex(std::move(pattern), container.codingPathText());
}

PlistValue Coding<RegularExpression>::encode(const RegularExpression& value, const Encoder& encoder) {
    SingleValueEncodingContainer container(encoder.codingPath());
    container.encode(value.pattern());
    return container.value();
}

} // namespace vestril::config

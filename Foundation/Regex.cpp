#include "Foundation/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <climits>
#include <cstdint>
#include <utility>

namespace vestril {

namespace {

// In ICU's processing steps (each some ten thousand engine steps, about a tenth of a
// millisecond): far beyond what a sensible pattern needs on the texts of a configuration, short
// enough that a runaway pattern cannot stall its caller.
constexpr int32_t matchTimeLimit = 1000;

bool fitsIcu(std::string_view text) {
    return text.size() <= static_cast<std::size_t>(INT32_MAX);
}

icu::UnicodeString toIcu(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

} // namespace

Regex::Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled)
    : m_pattern(std::move(pattern)), m_compiled(std::move(compiled)) {}

std::optional<Regex> Regex::compile(std::string_view pattern) {
    if (!fitsIcu(pattern)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toIcu(pattern), 0, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        return std::nullopt;
    }
    return Regex(std::string(pattern), std::move(compiled));
}

std::optional<bool> Regex::matchesEntirely(std::string_view text) const {
    if (!fitsIcu(text)) {
        return std::nullopt;
    }
    const icu::UnicodeString input = toIcu(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher) {
        return std::nullopt;
    }
    matcher->setTimeLimit(matchTimeLimit, status);
    const bool found = matcher->find(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    if (!found) {
        return false;
    }
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    return U_SUCCESS(status) && start == 0 && end == input.length();
}

} // namespace vestril

#pragma once

#include <unicode/uversion.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace vestril {

// A compiled ICU regular expression (no options) that answers whether it matches a whole text:
// its first leftmost match must cover the text, so "a|ab" does not match all of "ab".
// Immutable once compiled; copies share the compiled pattern and may be used from any thread.
class Regex {
public:
    // Nothing when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern);

    // Nothing when the match gave up (too many steps or too deep a backtrack), which a
    // hostile pattern can otherwise make last for ages.
    std::optional<bool> matchesEntirely(std::string_view text) const;

    const std::string& pattern() const { return m_pattern; }

private:
    Regex(std::string pattern, std::shared_ptr<const icu::RegexPattern> compiled);

    std::string m_pattern;
    std::shared_ptr<const icu::RegexPattern> m_compiled;
};

} // namespace vestril

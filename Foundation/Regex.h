#pragma once

#include "Foundation/Result.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vestril {

class CompiledRegex;

// One match of a pattern in a UTF-8 text: where it lies, in bytes, and what it and each capture
// group caught.
struct RegexMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string text;
    // Groups 1 onwards, in the order of their opening parentheses; nothing for a group that took
    // no part in the match.
    std::vector<std::optional<std::string>> groups;

    friend bool operator==(const RegexMatch&, const RegexMatch&) = default;
};

// A match that gave up (too many steps or too deep a backtrack): whether the pattern matches is
// not known.
struct RegexGaveUp {
    friend bool operator==(const RegexGaveUp&, const RegexGaveUp&) = default;
};

// How long a match may run. A pattern from outside gets a fixed limit, since a hostile one can
// otherwise make a match last for ages; the application's own patterns, whose cost grows with the
// text, get a limit that grows with the text too, so a long text is not given up on for its length.
enum class RegexBudget { fixed, growsWithText };

// A compiled ICU regular expression (no options), matched with a time limit.
// Immutable once compiled; copies share the compiled pattern and may be used from any thread.
// ICU's library is loaded by the first pattern that needs it; when it cannot be, that compile or
// match throws a std::runtime_error naming the library and why.
class Regex {
public:
    // Nothing when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, RegexBudget budget = RegexBudget::fixed);
    // The application's own pattern, which its tests show compiles: compiled by ICU on its first
    // match rather than here, so that making it loads nothing on the thread that makes it. Should
    // ICU refuse it after all, every match gives up.
    static Regex ownPattern(std::string_view pattern, RegexBudget budget = RegexBudget::fixed);

    // Whether the first leftmost match covers the whole text, so "a|ab" does not match all of
    // "ab". Nothing when the match gave up.
    std::optional<bool> matchesEntirely(std::string_view text) const;
    // The same, also giving up once the deadline passes, so that several matches can share one
    // time budget.
    std::optional<bool> matchesEntirely(std::string_view text,
                                        std::chrono::steady_clock::time_point deadline) const;

    // The first leftmost match starting at byte `from` or later, nothing when there is none.
    // Look-behinds still see the text before `from`. `from` is a character boundary, such as
    // the end of an earlier match; past the end of the text there is no match.
    Result<std::optional<RegexMatch>, RegexGaveUp> firstMatch(std::string_view text,
                                                              std::size_t from = 0) const;

    // The match that starts at the text's first character, nothing when none does.
    Result<std::optional<RegexMatch>, RegexGaveUp> matchAtStart(std::string_view text) const;

    const std::string& pattern() const { return m_pattern; }
    RegexBudget budget() const { return m_budget; }

private:
    Regex(std::string pattern, std::shared_ptr<CompiledRegex> compiled, RegexBudget budget);

    std::string m_pattern;
    RegexBudget m_budget = RegexBudget::fixed;
    std::shared_ptr<CompiledRegex> m_compiled;
};

} // namespace vestril

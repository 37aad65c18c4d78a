#include "Foundation/Regex.h"

#include "Foundation/IcuLibrary.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <utility>

namespace vestril {

// An ICU expression (a compiled pattern or a matcher's clone of it), closed with its owner; named
// outside this file's own namespace, as the shared compiled pattern below holds one.
struct RegexExpressionCloser {
    void operator()(URegularExpression* expression) const { icu_library::regex().close(expression); }
};
using OwnedExpression = std::unique_ptr<URegularExpression, RegexExpressionCloser>;

namespace {

// In ICU's processing steps (each some ten thousand engine steps, about a tenth of a
// millisecond): far beyond what a sensible pattern needs on the texts of a configuration, short
// enough that a runaway pattern cannot stall its caller.
constexpr int32_t matchTimeLimit = 1000;
// For a growing budget, one more step per this many bytes of text: several passes over the text
// with backtracking, well beyond what a pattern linear in the text needs.
constexpr std::size_t bytesPerExtraStep = 64;

int32_t timeLimit(RegexBudget budget, std::size_t textSize) {
    if (budget == RegexBudget::fixed)
        return matchTimeLimit;
    const std::size_t extra = textSize / bytesPerExtraStep;
    return static_cast<int32_t>(std::min<std::size_t>(matchTimeLimit + extra, INT32_MAX));
}

bool fitsIcu(std::string_view text) {
    return text.size() <= static_cast<std::size_t>(INT32_MAX);
}

struct TextCloser {
    void operator()(UText* text) const { icu_library::common().textClose(text); }
};

// A matcher over the UTF-8 text itself, so that every position it reports is a byte offset.
// The text must outlive the matcher, which only borrows its bytes.
class Utf8Matcher {
public:
    Utf8Matcher(const URegularExpression& compiled, std::string_view text, int32_t limit)
        : m_regex(icu_library::regex()) {
        UErrorCode status = U_ZERO_ERROR;
        m_text.reset(icu_library::common().textOpenUTF8(nullptr, text.data(),
                                                        static_cast<int64_t>(text.size()), &status));
        if (U_FAILURE(status) || !m_text) {
            return;
        }
        // A clone shares the compiled pattern and has a matcher of its own, so that threads
        // matching one pattern at once never share a matcher.
        m_matcher.reset(m_regex.clone(&compiled, &status));
        if (U_FAILURE(status) || !m_matcher) {
            m_matcher.reset();
            return;
        }
        m_regex.setUText(m_matcher.get(), m_text.get(), &status);
        m_regex.setTimeLimit(m_matcher.get(), limit, &status);
        if (U_FAILURE(status)) {
            m_matcher.reset();
        }
    }

    // Nothing when the matcher could not be made or the search gave up.
    std::optional<bool> find(std::size_t from) {
        if (!m_matcher) {
            return std::nullopt;
        }
        UErrorCode status = U_ZERO_ERROR;
        const bool found = m_regex.find64(m_matcher.get(), static_cast<int64_t>(from), &status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        return found;
    }

    // Whether a match starts at the text's first character; nothing as for find().
    std::optional<bool> lookingAt() {
        if (!m_matcher) {
            return std::nullopt;
        }
        UErrorCode status = U_ZERO_ERROR;
        // -1: from the start of the text, as it was set.
        const bool found = m_regex.lookingAt64(m_matcher.get(), -1, &status);
        if (U_FAILURE(status)) {
            return std::nullopt;
        }
        return found;
    }

    // The byte range of the last match (group 0) or of one of its groups; nothing for a group
    // that took no part.
    std::optional<std::pair<std::size_t, std::size_t>> range(int32_t group) const {
        UErrorCode status = U_ZERO_ERROR;
        const int64_t start = m_regex.start64(m_matcher.get(), group, &status);
        const int64_t end = m_regex.end64(m_matcher.get(), group, &status);
        if (U_FAILURE(status) || start < 0 || end < start) {
            return std::nullopt;
        }
        return std::pair{static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
    }

    int32_t groupCount() const {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t count = m_regex.groupCount(m_matcher.get(), &status);
        return U_FAILURE(status) ? 0 : count;
    }

    // Makes the search also give up once the deadline has passed; the engine asks at the same
    // intervals as for its own time limit. The deadline must outlive the matcher.
    void stopAt(const std::chrono::steady_clock::time_point& deadline) {
        if (!m_matcher) {
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        m_regex.setMatchCallback(m_matcher.get(), &beforeDeadline, &deadline, &status);
        if (U_FAILURE(status)) {
            m_matcher.reset();
        }
    }

private:
    static UBool U_CALLCONV beforeDeadline(const void* context, int32_t) {
        const auto& deadline = *static_cast<const std::chrono::steady_clock::time_point*>(context);
        return std::chrono::steady_clock::now() < deadline;
    }

    const icu_library::RegexFunctions& m_regex;
    std::unique_ptr<UText, TextCloser> m_text;
    OwnedExpression m_matcher;
};

// Whether the first match the matcher finds is the whole text; nothing where it gave up.
std::optional<bool> matchesWhole(Utf8Matcher& matcher, std::string_view text) {
    const std::optional<bool> found = matcher.find(0);
    if (!found || !*found) {
        return found;
    }
    const auto range = matcher.range(0);
    return range && range->first == 0 && range->second == text.size();
}

// The match the matcher found last, with its groups.
std::optional<RegexMatch> matchOf(const Utf8Matcher& matcher, std::string_view text) {
    const auto whole = matcher.range(0);
    if (!whole) {
        return std::nullopt;
    }
    RegexMatch match;
    match.begin = whole->first;
    match.end = whole->second;
    match.text = std::string(text.substr(match.begin, match.end - match.begin));
    for (int32_t group = 1; group <= matcher.groupCount(); ++group) {
        const auto range = matcher.range(group);
        match.groups.push_back(
            range ? std::optional<std::string>(text.substr(range->first, range->second - range->first))
                  : std::nullopt);
    }
    return match;
}

// What a search ended in, as the operations return it.
Result<std::optional<RegexMatch>, RegexGaveUp> outcomeOf(const Utf8Matcher& matcher, std::string_view text,
                                                         std::optional<bool> found) {
    if (!found) {
        return failure(RegexGaveUp{});
    }
    if (!*found) {
        return std::optional<RegexMatch>();
    }
    auto match = matchOf(matcher, text);
    if (!match) {
        return failure(RegexGaveUp{});
    }
    return match;
}

// Null when ICU refuses the pattern.
OwnedExpression compiledByIcu(std::string_view pattern) {
    const icu_library::RegexFunctions& regex = icu_library::regex();
    const std::u16string text = icu_library::utf16Of(pattern);
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    // ICU's C interface takes a length of 0 for a mistake; the empty pattern is given as a
    // terminated text instead.
    OwnedExpression compiled(
        text.empty() ? regex.open(u"", -1, 0, &parseError, &status)
                     : regex.open(text.data(), static_cast<int32_t>(text.size()), 0, &parseError, &status));
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return compiled;
}

// A small part of ICU's syntax that ICU always compiles: ASCII literals, ".", "^", "$", the
// escapes \d \D \w \W \s \S and escaped punctuation, bracket sets of such members and ordered
// ranges, each item with at most one quantifier ("*", "+", "?", "{n}", "{n,}", "{n,m}" with
// n <= m <= 1000). No groups, alternatives or flags. A pattern within it is compiled when it is
// first matched: ICU's first compilation in a process sets up tables that cost more than reading
// a whole configuration, and its libraries are loaded only then, while most configurations hold
// only such patterns.
class PlainPattern {
public:
    static bool holds(std::string_view pattern) {
        PlainPattern reader(pattern);
        return !pattern.empty() && reader.items();
    }

private:
    explicit PlainPattern(std::string_view pattern) : m_text(pattern) {}

    static bool isAlphanumeric(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }
    static bool isLiteral(char c) {
        return isAlphanumeric(c) || std::string_view(" -_@,:/#%=!~;<>'\"&").find(c) != std::string_view::npos;
    }
    // No ":" in a set: "[:" starts a property there ("[:a:]" is refused).
    static bool isSetLiteral(char c) {
        return isAlphanumeric(c) || std::string_view("_@,/#%=!~;<>'\".").find(c) != std::string_view::npos;
    }
    static bool isClassEscape(char c) { return std::string_view("dDwWsS").find(c) != std::string_view::npos; }
    static bool isEscapedPunctuation(char c) {
        return std::string_view(".^$*+?()[]{}|\\/-&").find(c) != std::string_view::npos;
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    char next() const { return m_text[m_at]; }

    bool items() {
        while (!atEnd()) {
            const char c = next();
            if (c == '^' || c == '$') {
                ++m_at;
                continue;
            }
            if (!atom() || !quantifier()) {
                return false;
            }
        }
        return true;
    }

    bool atom() {
        const char c = next();
        if (c == '[') {
            return set();
        }
        if (c == '\\') {
            return escape();
        }
        if (c == '.' || isLiteral(c)) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool escape() {
        if (m_at + 1 >= m_text.size()) {
            return false;
        }
        const char escaped = m_text[m_at + 1];
        m_at += 2;
        return isClassEscape(escaped) || isEscapedPunctuation(escaped);
    }

    // "[", an optional "^", members, "]"; a "-" only between two alphanumerics in order or last.
    bool set() {
        ++m_at;
        if (!atEnd() && next() == '^') {
            ++m_at;
        }
        bool hasMember = false;
        while (!atEnd() && next() != ']') {
            const char c = next();
            if (c == '\\') {
                if (!escape()) {
                    return false;
                }
            } else if (c == '-' && hasMember && m_at + 1 < m_text.size() && m_text[m_at + 1] == ']') {
                ++m_at;
            } else if (isSetLiteral(c)) {
                ++m_at;
                if (isAlphanumeric(c) && m_at + 1 < m_text.size() && next() == '-' &&
                    isAlphanumeric(m_text[m_at + 1])) {
                    if (m_text[m_at + 1] < c) {
                        return false;
                    }
                    m_at += 2;
                }
            } else {
                return false;
            }
            hasMember = true;
        }
        if (atEnd() || !hasMember) {
            return false;
        }
        ++m_at;
        return true;
    }

    bool quantifier() {
        if (atEnd()) {
            return true;
        }
        const char c = next();
        if (c == '*' || c == '+' || c == '?') {
            ++m_at;
            return true;
        }
        if (c != '{') {
            return true;
        }
        ++m_at;
        const auto least = count();
        if (!least) {
            return false;
        }
        auto most = least;
        if (!atEnd() && next() == ',') {
            ++m_at;
            most = !atEnd() && next() == '}' ? least : count();
            if (!most || *most < *least) {
                return false;
            }
        }
        if (atEnd() || next() != '}') {
            return false;
        }
        ++m_at;
        return true;
    }

    std::optional<int> count() {
        int value = 0;
        std::size_t digits = 0;
        while (!atEnd() && next() >= '0' && next() <= '9' && digits < 4) {
            value = value * 10 + (next() - '0');
            ++m_at;
            ++digits;
        }
        if (digits == 0 || (!atEnd() && next() >= '0' && next() <= '9') || value > 1000) {
            return std::nullopt;
        }
        return value;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

} // namespace

// ICU's compiled pattern, compiled once for all the copies of a Regex that share it: at once for a
// pattern outside the plain subset, on its first match for one within it.
class CompiledRegex {
public:
    explicit CompiledRegex(std::string pattern) : m_pattern(std::move(pattern)) {}
    CompiledRegex(const CompiledRegex&) = delete;
    CompiledRegex& operator=(const CompiledRegex&) = delete;

    // Null when ICU refuses the pattern (for a plain one, which the tests rule out).
    const URegularExpression* get() {
        std::call_once(m_once, [this] {
            m_compiled = compiledByIcu(m_pattern);
            m_pattern = {};
        });
        return m_compiled.get();
    }

private:
    std::string m_pattern;
    std::once_flag m_once;
    OwnedExpression m_compiled;
};

Regex::Regex(std::string pattern, std::shared_ptr<CompiledRegex> compiled, RegexBudget budget)
    : m_pattern(std::move(pattern)), m_budget(budget), m_compiled(std::move(compiled)) {}

std::optional<Regex> Regex::compile(std::string_view pattern, RegexBudget budget) {
    if (!fitsIcu(pattern)) {
        return std::nullopt;
    }
    auto compiled = std::make_shared<CompiledRegex>(std::string(pattern));
    if (!PlainPattern::holds(pattern) && !compiled->get()) {
        return std::nullopt;
    }
    return Regex(std::string(pattern), std::move(compiled), budget);
}

Regex Regex::ownPattern(std::string_view pattern, RegexBudget budget) {
    return Regex(std::string(pattern), std::make_shared<CompiledRegex>(std::string(pattern)), budget);
}

std::optional<bool> Regex::matchesEntirely(std::string_view text) const {
    if (!fitsIcu(text)) {
        return std::nullopt;
    }
    const URegularExpression* compiled = m_compiled->get();
    if (!compiled) {
        return std::nullopt;
    }
    Utf8Matcher matcher(*compiled, text, timeLimit(m_budget, text.size()));
    return matchesWhole(matcher, text);
}

std::optional<bool> Regex::matchesEntirely(std::string_view text,
                                           std::chrono::steady_clock::time_point deadline) const {
    if (!fitsIcu(text) || std::chrono::steady_clock::now() >= deadline) {
        return std::nullopt;
    }
    const URegularExpression* compiled = m_compiled->get();
    if (!compiled) {
        return std::nullopt;
    }
    Utf8Matcher matcher(*compiled, text, timeLimit(m_budget, text.size()));
    matcher.stopAt(deadline);
    return matchesWhole(matcher, text);
}

Result<std::optional<RegexMatch>, RegexGaveUp> Regex::firstMatch(std::string_view text,
                                                                 std::size_t from) const {
    if (!fitsIcu(text)) {
        return failure(RegexGaveUp{});
    }
    if (from > text.size()) {
        return std::optional<RegexMatch>();
    }
    const URegularExpression* compiled = m_compiled->get();
    if (!compiled) {
        return failure(RegexGaveUp{});
    }
    Utf8Matcher matcher(*compiled, text, timeLimit(m_budget, text.size()));
    return outcomeOf(matcher, text, matcher.find(from));
}

Result<std::optional<RegexMatch>, RegexGaveUp> Regex::matchAtStart(std::string_view text) const {
    if (!fitsIcu(text)) {
        return failure(RegexGaveUp{});
    }
    const URegularExpression* compiled = m_compiled->get();
    if (!compiled) {
        return failure(RegexGaveUp{});
    }
    Utf8Matcher matcher(*compiled, text, timeLimit(m_budget, text.size()));
    return outcomeOf(matcher, text, matcher.lookingAt());
}

} // namespace vestril

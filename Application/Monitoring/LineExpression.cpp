/*
 * Reads a pattern once to learn which texts a match cannot do without, then uses them to spare
 * most of the matching work. shapeOf() walks the pattern's top level and collects literal runs,
 * stepping over sets and groups with the skip functions. The constructor keeps the result, and
 * firstMatch() uses it to reject a line, to try only the line's start, or to fall back to a full
 * search. Whatever shapeOf() cannot read must yield no literals, since a wrong one would hide real
 * matches.
 */
#include "Application/Monitoring/LineExpression.h"

#include <algorithm>
#include <cstdint>

namespace vestril::app {

namespace {

// What a pattern's top level tells: whether it is simple enough to read (no alternation there,
// no flags but multi-line and dot-all, no \G), its literal runs, and how it begins.
struct PatternShape {
    // Set only once the whole pattern has been read, so an early return leaves it false.
    bool simple = false;
    bool dotMatchesAll = false;
    bool startsWithDotStar = false;
    std::vector<std::string> literals;
};

bool isQuantifier(char c) {
    return c == '*' || c == '+' || c == '?' || c == '{';
}

bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Characters that stand for themselves outside a set (no extended mode).
bool isPlainCharacter(char c) {
    if (isAsciiAlnum(c) || c == ' ')
        return true;
    static constexpr std::string_view plain = "!\"#%&',-/:;<=>@_`~";
    return plain.find(c) != std::string_view::npos;
}

// The index just past the set that starts at `index` ("["), sets nested.
std::size_t skipSet(std::string_view pattern, std::size_t index) {
    // Counts nested sets: in `[a[b]c]` the first `]` brings the depth from 2 to 1, and only the
    // last one ends the set.
    int depth = 0;
    while (index < pattern.size()) {
        const char c = pattern[index];
        if (c == '\\') {
            index += 2;
            continue;
        }
        if (c == '[')
            ++depth;
        else if (c == ']' && --depth == 0)
            return index + 1;
        ++index;
    }
    return std::string_view::npos;
}

// The index just past the quoted text that starts at `index` (after "\Q").
std::size_t skipQuote(std::string_view pattern, std::size_t index) {
    const auto end = pattern.find("\\E", index);
    return end == std::string_view::npos ? pattern.size() : end + 2;
}

// The index just past the group that starts at `index` ("(").
std::size_t skipGroup(std::string_view pattern, std::size_t index) {
    // Parentheses inside quotes, sets and escapes do not count. In `(a[)]b)` skipSet() jumps from
    // index 2 to 5, so the `)` at index 6 closes the group and the result is 7.
    int depth = 0;
    while (index < pattern.size()) {
        const char c = pattern[index];
        if (c == '\\') {
            if (index + 1 < pattern.size() && pattern[index + 1] == 'Q') {
                index = skipQuote(pattern, index + 2);
                continue;
            }
            index += 2;
            continue;
        }
        if (c == '[') {
            // An unclosed set gives npos, which ends the loop and makes the group unclosed too.
            index = skipSet(pattern, index);
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return index + 1;
        ++index;
    }
    return std::string_view::npos;
}

PatternShape shapeOf(std::string_view pattern) {
    PatternShape shape;
    std::size_t index = 0;
    if (pattern.starts_with("(?")) {
        const auto close = pattern.find(')');
        const auto flags = pattern.substr(2, close == std::string_view::npos ? 0 : close - 2);
        // Tells `(?s)` from other groups that begin with `(?`. In `(?:a)b` the text up to `)` is
        // `:a`, whose colon fails the test, so the main loop handles it as an ordinary group.
        const bool isFlagGroup =
            close != std::string_view::npos && !flags.empty() &&
            std::ranges::all_of(flags, [](char c) { return isAsciiAlnum(c) || c == '-'; });
        if (isFlagGroup) {
            if (!std::ranges::all_of(flags, [](char c) { return c == 'm' || c == 's'; }))
                return shape;
            shape.dotMatchesAll = flags.find('s') != std::string_view::npos;
            index = close + 1;
        }
    }
    // A `.*` followed by another quantifier character, as in `.*?` or `.*+`, does not count.
    shape.startsWithDotStar = pattern.substr(index).starts_with(".*") &&
                              (index + 2 == pattern.size() || !isQuantifier(pattern[index + 2]));

    std::string run;
    const auto endRun = [&] {
        if (!run.empty())
            shape.literals.push_back(std::exchange(run, {}));
    };
    while (index < pattern.size()) {
        const char c = pattern[index];
        if (c == '\\') {
            if (index + 1 >= pattern.size())
                return {};
            const char escaped = pattern[index + 1];
            if (escaped == 'Q') {
                const auto end = pattern.find("\\E", index + 2);
                const auto quoted = pattern.substr(
                    index + 2, end == std::string_view::npos ? std::string_view::npos : end - (index + 2));
                // A run holds one-byte characters only, because the quantifier branch removes the
                // last character with a single pop_back().
                if (std::ranges::all_of(quoted, [](char q) { return static_cast<unsigned char>(q) < 0x80; }))
                    run += quoted;
                else
                    endRun();
                index = end == std::string_view::npos ? pattern.size() : end + 2;
                continue;
            }
            if (escaped == 'G')
                return {};
            // Escaped punctuation stands for itself, so `\.` adds a dot. An escaped letter or
            // digit has a meaning of its own, as in `\d`, and ends the run.
            if (!isAsciiAlnum(escaped) && static_cast<unsigned char>(escaped) < 0x80)
                run += escaped;
            else
                endRun();
            index += 2;
            continue;
        }
        // `colou?r` gives `colo` and `r`: the `u` is taken back out of the run, and the `r` starts
        // a new one.
        if (isQuantifier(c)) {
            // The atom before it may be absent or repeated: it no longer belongs to a run.
            if (!run.empty())
                run.pop_back();
            endRun();
            index = c == '{' ? pattern.find('}', index) : index + 1;
            if (index == std::string_view::npos)
                return {};
            if (c == '{')
                ++index;
            continue;
        }
        // Either side may match alone, so no literal of one side is required. The empty shape also
        // drops the literals gathered so far.
        if (c == '|')
            return {};
        if (c == '(') {
            if (pattern.substr(index).starts_with("(?") && index + 2 < pattern.size() &&
                (isAsciiAlnum(pattern[index + 2]) || pattern[index + 2] == '-')) {
                // Flags part-way change how the rest reads.
                const auto end = pattern.find_first_of(":)", index);
                if (end != std::string_view::npos && pattern[end] == ')')
                    return {};
            }
            // Nothing inside a group is collected, as it may be optional or hold alternatives.
            // Ending the run first keeps a quantifier after the group from shortening it:
            // `ab(c)?d` gives `ab` and `d`.
            endRun();
            index = skipGroup(pattern, index);
            if (index == std::string_view::npos)
                return {};
            continue;
        }
        if (c == '[') {
            endRun();
            index = skipSet(pattern, index);
            if (index == std::string_view::npos)
                return {};
            continue;
        }
        if (isPlainCharacter(c))
            run += c;
        else
            endRun();
        ++index;
    }
    endRun();
    shape.simple = true;
    return shape;
}

// A line terminator of the expressions' "." (without the dot-all flag).
bool hasLineTerminator(std::string_view line) {
    for (std::size_t index = 0; index < line.size(); ++index) {
        const auto byte = static_cast<unsigned char>(line[index]);
        if (byte >= 0x0a && byte <= 0x0d)
            return true;
        // U+0085 is the UTF-8 bytes c2 85. U+2028 and U+2029 are e2 80 a8 and e2 80 a9, and the
        // mask below drops the one bit in which these two differ.
        if (byte == 0xc2 && index + 1 < line.size() && static_cast<unsigned char>(line[index + 1]) == 0x85)
            return true;
        if (byte == 0xe2 && index + 2 < line.size() && static_cast<unsigned char>(line[index + 1]) == 0x80 &&
            (static_cast<unsigned char>(line[index + 2]) & 0xfe) == 0xa8)
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> requiredLiterals(std::string_view pattern) {
    return shapeOf(pattern).literals;
}

LineExpression::LineExpression(Regex regex) : m_regex(std::move(regex)) {
    const auto shape = shapeOf(m_regex.pattern());
    // Without literals mayMatch() accepts any line, and with the flags left false firstMatch()
    // searches the whole line.
    if (!shape.simple)
        return;
    m_literals = shape.literals;
    m_startsWithDotStar = shape.startsWithDotStar;
    m_dotMatchesAll = shape.dotMatchesAll;
    for (const auto& literal : m_literals)
        if (literal.size() > m_scanLiteral.size())
            m_scanLiteral = literal;
}

// A necessary test only: the order of the literals and the text between them are not checked, so
// the expression still has to run.
bool LineExpression::mayMatch(std::string_view line) const {
    return std::ranges::all_of(
        m_literals, [&](const auto& literal) { return line.find(literal) != std::string_view::npos; });
}

Result<std::optional<RegexMatch>, RegexGaveUp> LineExpression::firstMatch(std::string_view line) const {
    if (!mayMatch(line))
        return std::optional<RegexMatch>();
    // A match anywhere extends back to the line's start through the leading ".*", and the
    // engine tries the start first: the match found there is the leftmost one.
    if (m_startsWithDotStar && (m_dotMatchesAll || !hasLineTerminator(line)))
        return m_regex.matchAtStart(line);
    return m_regex.firstMatch(line);
}

} // namespace vestril::app

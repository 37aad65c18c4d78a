#pragma once

#include "Foundation/Regex.h"

#include <string>
#include <string_view>
#include <vector>

namespace vestril::app {

// A line expression of a log parser, matched as cheaply as its pattern allows with the very result
// of a search of the whole line (Regex::firstMatch):
// - a line without one of the literal texts the pattern cannot match without has no match, found
//   with a plain search;
// - a pattern that begins with ".*" matches at the line's start whenever it matches anywhere in a
//   line that holds no line terminator, so it is tried there only, instead of at every position
//   (a cost that grows with the square of the line's length).
class LineExpression {
public:
    explicit LineExpression(Regex regex);

    Result<std::optional<RegexMatch>, RegexGaveUp> firstMatch(std::string_view line) const;

    // Whether the line holds every literal the pattern needs.
    bool mayMatch(std::string_view line) const;
    // The longest of those literals, empty when the pattern needs none: scanning a block of lines
    // for it finds every line that may match.
    const std::string& scanLiteral() const { return m_scanLiteral; }

    const Regex& regex() const { return m_regex; }
    const std::vector<std::string>& requiredLiterals() const { return m_literals; }

private:
    Regex m_regex;
    std::vector<std::string> m_literals;
    std::string m_scanLiteral;
    bool m_startsWithDotStar = false;
    bool m_dotMatchesAll = false;
};

// The literal texts a match of the pattern always holds: the runs of plain characters of its top
// level. Empty when the pattern is not simple enough to tell (an alternation at its top level,
// flags other than multi-line and dot-all, ...).
std::vector<std::string> requiredLiterals(std::string_view pattern);

} // namespace vestril::app
